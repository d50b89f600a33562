/*
 * Turns input-script text into a list of timed actions and turns one action back into a line of
 * text. Loading a script reads the file up to a byte limit and passes the text on to the parser,
 * which goes line by line: check the raw line, skip comments and blanks, split into words, then
 * read the timing followed by the action through one reader that moves along the words. A bad
 * line, file or number ends the load with a ContentError, so a caller gets a whole script or none.
 * Reading and writing share the same phase-word tables, which keeps the two directions in step.
 */
#include "app/input_script.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <type_traits>

#include "app/parse_number.h"
#include "engine/core/content_error.h"
#include "engine/core/input_limits.h"
#include "engine/core/quoted_text.h"
#include "engine/input/key.h"

namespace wakeline {
namespace {

// A "#" standing alone ends the words: the rest of the line is a comment. A "#" that begins a
// word is a #Class.Operation target.
std::vector<std::string> splitWords(std::string_view line) {
    // Stream extraction splits on spaces and tabs and also drops a trailing '\r'. "wait press #A.B
    // # go" gives "wait", "press" and "#A.B": only the lone "#" stops the loop.
    std::vector<std::string> words;
    std::istringstream stream{std::string(line)};
    for (std::string word; stream >> word && word != "#";) {
        words.push_back(word);
    }
    return words;
}

// A line the parser will not read: too long, or holding bytes no script word has (a control
// byte could steer the terminal a message about the line reaches). Empty when the line is fine.
std::string lineProblem(std::string_view line) {
    // The length test comes first, so an overlong line is refused without a scan of its bytes.
    if (line.size() > inputLimits::inputScriptLineBytes) {
        return "the line is longer than " + std::to_string(inputLimits::inputScriptLineBytes) +
               " bytes";
    }
    for (std::size_t index = 0; index < line.size(); ++index) {
        // The unsigned cast keeps bytes from 0x80 up, such as those of UTF-8 text, out of the
        // control range; as a signed char they could compare below 0x20.
        auto byte = static_cast<unsigned char>(line[index]);
        // A '\r' is accepted only as the very last byte, which is where a file with Windows line
        // ends leaves it once getline has removed the '\n'.
        const bool isLastReturn = byte == '\r' && index + 1 == line.size();
        if ((byte < 0x20 && byte != '\t' && !isLastReturn) || byte == 0x7F) {
            return "control byte " + quotedForMessage(line.substr(index, 1)) + " at column " +
                   std::to_string(index + 1);
        }
    }
    return {};
}

// Reads one line's words; every failure names what was expected.
class LineReader {
  public:
    // The file name is kept by reference, so the string passed in must outlive the reader. The
    // words are moved in and owned.
    LineReader(std::vector<std::string> words, const std::string& file, int line)
        : words_(std::move(words)), file_(file), line_(line) {}

    bool atEnd() const { return next_ >= words_.size(); }
    // Hands out the next word and steps past it. The phrase given completes the message "expected
    // ..." when the line has run out.
    std::string word(const char* expected) {
        if (atEnd()) {
            fail(std::string("expected ") + expected);
        }
        return words_[next_++];
    }
    template <class Number>
    Number number(const char* expected) {
        // A missing word fails inside word(), a malformed one just below. With "abc" where an x
        // belongs, the message reads: expected a screen x, found "abc" (as quotedForMessage
        // renders it).
        std::string text = word(expected);
        Number value{};
        if (!parseNumber(text, value)) {
            fail(std::string("expected ") + expected + ", found " + quotedForMessage(text));
        }
        return value;
    }
    // Call it once an action has taken all its words; a leftover word is an error rather than
    // being ignored.
    void end() {
        if (!atEnd()) {
            fail("unexpected " + quotedForMessage(words_[next_]) + " at the end of the line");
        }
    }
    // Puts the file and line before the cause, as in "run.txt:3: ...". Being noreturn, it lets
    // readPhase end in a call to it without a return value.
    [[noreturn]] void fail(const std::string& cause) const {
        throw ContentError(file_ + ":" + std::to_string(line_) + ": " + cause);
    }

  private:
    std::vector<std::string> words_;
    // Index of the first unread word. It moves only after the atEnd check, so it stays at or below
    // the number of words.
    std::size_t next_ = 0;
    const std::string& file_;
    int line_;
};

// The shortest text that reads back to exactly this value, so that a script written out reads
// back as the same actions (a fixed precision loses digits of a double).
template <class Number>
std::string formatNumber(Number value) {
    if constexpr (std::is_floating_point_v<Number>) {
        return shortestText(value);
    } else {
        char text[64];
        auto [end, error] = std::to_chars(text, text + sizeof text, value);
        return error == std::errc() ? std::string(text, end) : std::string("0");
    }
}

// The words of the three phases: keys and the pointer go down and up, fingers begin and end.
struct PhaseWords {
    const char* down;
    const char* move;  // null when the verb has no move
    const char* up;
};
// readPhase and phaseName both take their words from these tables, so a word changed here changes
// for reading and writing alike, and scripts with the old word stop parsing.
constexpr PhaseWords keyPhases{"down", nullptr, "up"};
constexpr PhaseWords pointerPhases{"down", "move", "up"};
constexpr PhaseWords touchPhases{"begin", "move", "end"};

// The reverse of readPhase. A key action must carry down or up, because its table holds null for
// move.
const char* phaseName(ScriptPhase phase, const PhaseWords& words) {
    switch (phase) {
        case ScriptPhase::down:
            return words.down;
        case ScriptPhase::move:
            return words.move;
        case ScriptPhase::up:
            return words.up;
    }
    return words.down;
}

ScriptPhase readPhase(LineReader& reader, const PhaseWords& words) {
    // Builds the list of choices for messages: "down or up" for keys, "down, move or up" for the
    // pointer, "begin, move or end" for touches.
    std::string expected = std::string(words.down) + (words.move ? ", " : " or ") +
                           (words.move ? std::string(words.move) + " or " : "") + words.up;
    std::string phase = reader.word(expected.c_str());
    if (phase == words.down) {
        return ScriptPhase::down;
    }
    if (phase == words.up) {
        return ScriptPhase::up;
    }
    // The null test must come before the comparison, since comparing a std::string with a null
    // pointer is undefined.
    if (words.move && phase == words.move) {
        return ScriptPhase::move;
    }
    reader.fail("expected " + expected + ", found " + quotedForMessage(phase));
}

// Reads the first one or two words of a line and fills in timing plus either seconds or frame. It
// must run before readAction, which looks at the timing to decide whether "wait" is allowed.
void readTiming(LineReader& reader, ScriptAction& action) {
    std::string timing = reader.word("at, after, frame or wait");
    if (timing == "at") {
        action.timing = ScriptTiming::atGameTime;
        action.seconds = reader.number<double>("a game time in seconds");
    } else if (timing == "after") {
        action.timing = ScriptTiming::afterRealSeconds;
        action.seconds = reader.number<double>("a number of seconds");
    } else if (timing == "frame") {
        action.timing = ScriptTiming::atFrame;
        action.frame = reader.number<long>("a frame number");
    } else if (timing == "wait") {
        action.timing = ScriptTiming::whenTargetActive;
    } else {
        reader.fail("expected at, after, frame or wait, found " + quotedForMessage(timing));
    }
    // One test serves all four timings, because the field a timing does not use keeps its default
    // of 0.
    if (action.seconds < 0 || action.frame < 0) {
        reader.fail("times and frames cannot be negative");
    }
}

// Reads the verb and then exactly the words that verb takes, in the order formatScriptAction
// writes them. A new verb needs a branch in both, and a place in hasTarget if it takes no widget
// target.
void readAction(LineReader& reader, ScriptAction& action) {
    std::string verb = reader.word("an action");
    if (verb == "click" || verb == "press" || verb == "release") {
        action.verb = verb == "click"   ? ScriptVerb::click
                      : verb == "press" ? ScriptVerb::press
                                        : ScriptVerb::release;
        action.target = reader.word("a target");
    } else if (verb == "hold") {
        action.verb = ScriptVerb::hold;
        action.target = reader.word("a target");
        action.value = reader.number<float>("a number of seconds");
    } else if (verb == "drag") {
        action.verb = ScriptVerb::drag;
        action.target = reader.word("a slider target");
        action.value = reader.number<float>("a slider value");
    } else if (verb == "swipe") {
        action.verb = ScriptVerb::swipe;
        action.target = reader.word("up, up-left, up-right or down");
        // The direction travels in the target field, so it is checked here against the fixed names
        // instead of by the length limit below.
        if (!isSwipeDirectionName(action.target)) {
            reader.fail("expected up, up-left, up-right or down, found " +
                        quotedForMessage(action.target));
        }
    } else if (verb == "key") {
        action.verb = ScriptVerb::key;
        action.phase = readPhase(reader, keyPhases);
        action.target = reader.word("a key name");
        if (!keyFromName(action.target)) {
            reader.fail("unknown key " + quotedForMessage(action.target));
        }
        // "raw" is the one optional word in the grammar: "key down space" and "key down space raw"
        // are both complete lines.
        if (!reader.atEnd()) {
            const std::string raw = reader.word("raw");
            if (raw != "raw") {
                reader.fail("expected raw or the end of the line, found \"" + raw + "\"");
            }
            action.raw = true;
        }
    } else if (verb == "pointer") {
        action.verb = ScriptVerb::pointer;
        action.phase = readPhase(reader, pointerPhases);
        action.point.x = reader.number<float>("a screen x");
        action.point.y = reader.number<float>("a screen y");
    } else if (verb == "touch") {
        action.verb = ScriptVerb::touch;
        action.phase = readPhase(reader, touchPhases);
        action.finger = reader.number<int>("a finger number");
        action.point.x = reader.number<float>("a screen x");
        action.point.y = reader.number<float>("a screen y");
    } else {
        reader.fail("unknown action " + quotedForMessage(verb));
    }
    // Swipe and key also fill the target field, but with a direction or a key name, and pointer
    // and touch leave it empty. Only the remaining verbs name something that can become active,
    // which is what "wait" waits for.
    bool hasTarget = action.verb != ScriptVerb::swipe && action.verb != ScriptVerb::key &&
                     action.verb != ScriptVerb::pointer && action.verb != ScriptVerb::touch;
    if (hasTarget && action.target.size() > inputLimits::inputScriptTargetBytes) {
        reader.fail("the target is longer than " +
                    std::to_string(inputLimits::inputScriptTargetBytes) + " bytes");
    }
    if (action.timing == ScriptTiming::whenTargetActive && !hasTarget) {
        reader.fail("wait needs an action with a target");
    }
    reader.end();
}

}  // namespace

bool isSwipeDirectionName(std::string_view name) {
    return name == "up" || name == "up-left" || name == "up-right" || name == "down";
}

InputScript parseInputScript(std::string_view text, const std::string& file) {
    InputScript script;
    script.file = file;
    // The text is copied into the stream, so the view only has to stay valid during this call.
    std::istringstream stream{std::string(text)};
    int lineNumber = 0;
    for (std::string line; std::getline(stream, line);) {
        // Counted before anything can skip the line, so blank and comment lines count too and
        // messages match the numbers an editor shows, starting at 1.
        ++lineNumber;
        // Runs ahead of the comment test, so comment lines must also keep to the length limit and
        // hold no control bytes.
        if (std::string problem = lineProblem(line); !problem.empty()) {
            throw ContentError(file + ":" + std::to_string(lineNumber) + ": " + problem);
        }
        if (auto comment = line.find('#'); comment != std::string::npos) {
            // '#' also starts a #Class.Operation target, so only a '#' that begins a word after
            // whitespace at the start of the line is a comment.
            auto first = line.find_first_not_of(" \t");
            // This catches what splitWords leaves in: "#note" with no space is a word to it and
            // would fail as an unknown timing. In "wait press #A.B" the first '#' is not the first
            // character, so the line goes on to be read.
            if (first == comment) {
                continue;
            }
        }
        std::vector<std::string> words = splitWords(line);
        if (words.empty()) {
            continue;
        }
        LineReader reader(std::move(words), file, lineNumber);
        ScriptAction action;
        action.line = lineNumber;
        readTiming(reader, action);
        readAction(reader, action);
        script.actions.push_back(std::move(action));
    }
    return script;
}

InputScript loadInputScript(const std::string& file) {
    std::error_code error;
    // With an error_code this does not throw; a path that does not exist gives false and is
    // reported by the failed open below. Folders are tested first because some platforms let a
    // stream open one.
    if (std::filesystem::is_directory(file, error)) {
        throw ContentError(file + ": is a folder, not an input script");
    }
    // Binary mode keeps the bytes as they are, so the size limit counts real file bytes on every
    // platform.
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        throw ContentError(file + ": cannot open the input script");
    }
    // Read no more than the limit allows, so that an endless source (a device, a pipe) ends in
    // an error rather than in exhausted memory.
    std::string text(inputLimits::inputScriptBytes + 1, '\0');
    stream.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets eofbit and failbit, which is the normal case here; only
    // badbit means a real read error.
    if (stream.bad()) {
        throw ContentError(file + ": cannot read the input script");
    }
    // Cuts the buffer to the bytes that arrived. The one extra byte asked for tells a file of
    // exactly the limit, which passes, from a longer one. An empty file becomes a script with no
    // actions.
    text.resize(static_cast<std::size_t>(stream.gcount()));
    if (text.size() > inputLimits::inputScriptBytes) {
        throw ContentError(file + ": the input script is larger than " +
                           std::to_string(inputLimits::inputScriptBytes) + " bytes");
    }
    return parseInputScript(text, file);
}

// Writes the timing part first and then the verb with its words, matching the order readTiming and
// readAction expect. A pointer press at frame 120 comes out as "frame 120 pointer down 540 960".
// The action's line number is not written.
std::string formatScriptAction(const ScriptAction& action) {
    std::string line;
    switch (action.timing) {
        case ScriptTiming::atGameTime:
            line = "at " + formatNumber(action.seconds);
            break;
        case ScriptTiming::afterRealSeconds:
            line = "after " + formatNumber(action.seconds);
            break;
        case ScriptTiming::atFrame:
            line = "frame " + std::to_string(action.frame);
            break;
        case ScriptTiming::whenTargetActive:
            line = "wait";
            break;
    }
    switch (action.verb) {
        case ScriptVerb::click:
            return line + " click " + action.target;
        case ScriptVerb::press:
            return line + " press " + action.target;
        case ScriptVerb::release:
            return line + " release " + action.target;
        case ScriptVerb::hold:
            return line + " hold " + action.target + " " + formatNumber(action.value);
        case ScriptVerb::drag:
            return line + " drag " + action.target + " " + formatNumber(action.value);
        case ScriptVerb::swipe:
            return line + " swipe " + action.target;
        case ScriptVerb::key:
            return line + " key " + phaseName(action.phase, keyPhases) + " " + action.target +
                   (action.raw ? " raw" : "");
        case ScriptVerb::pointer:
            return line + " pointer " + phaseName(action.phase, pointerPhases) + " " +
                   formatNumber(action.point.x) + " " + formatNumber(action.point.y);
        case ScriptVerb::touch:
            // The finger number stands between the phase and the point, as in "touch begin 1 540
            // 960"; readAction reads the three numbers in that order.
            return line + " touch " + phaseName(action.phase, touchPhases) + " " +
                   std::to_string(action.finger) + " " + formatNumber(action.point.x) + " " +
                   formatNumber(action.point.y);
    }
    return line;
}

}  // namespace wakeline
