/*
 * Turns the command-line arguments into a ParsedOptions: the chosen options, or the text of the
 * first error found. One pass over the arguments handles plain flags directly and looks up options
 * that take a value in a table of small readers, each of which checks its text and stores the
 * result. Reading stops at the first error, so options may then be partly filled and should be
 * used only when the error is empty. Checks that involve two options run after the pass, once
 * their order no longer matters.
 */
#include "app/run_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <type_traits>

#include "app/parse_number.h"
#include "engine/core/input_limits.h"
#include "engine/core/quoted_text.h"

namespace wakeline {
namespace {

// The longest ad delay worth asking for; anything longer is a load that never answers.
constexpr double longestAdDelaySeconds = 3600;

// "540x960"
bool parseWindowSize(const std::string& text, int& width, int& height) {
    // Splits at the first 'x', so "540x960" gives 540 and 960. "540x" fails because an empty text
    // is not a number. The width may already be stored when the height turns out bad.
    auto cross = text.find('x');
    return cross != std::string::npos && parseNumber(text.substr(0, cross), width) &&
           parseNumber(text.substr(cross + 1), height) && width > 0 && height > 0;
}

// "LevelCount=7"
bool parseSavedValue(const std::string& text, std::pair<std::string, int>& value) {
    // Splits at the first '=', so the key cannot contain one, and an empty key is refused. The
    // value must be a whole number that fits an int.
    auto equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        return false;
    }
    value.first = text.substr(0, equals);
    return parseNumber(text.substr(equals + 1), value.second);
}

}  // namespace

// Reads a comma-separated list such as "fill=0.5,delay=3". Returns an empty string on success,
// otherwise the reason. The result is built in a local copy, so choices stays untouched on
// failure.
std::string parseAdNetworkChoices(const std::string& text, AdNetworkChoices& choices) {
    AdNetworkChoices parsed;
    std::size_t start = 0;
    // Using <= gives an empty text or a trailing comma one last, empty item, which is then
    // refused. For "fill=0.5," the size is 9 and start becomes 9, so the loop runs once more with
    // "".
    while (start <= text.size()) {
        // Without a further comma find gives npos, and min turns that into the end of the text.
        // start then becomes size + 1, which ends the loop.
        std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, comma - start);
        start = comma + 1;
        const std::size_t equals = item.find('=');
        // With no '=' in the item this takes the whole item, but the test below returns before the
        // name is used.
        const std::string name = item.substr(0, equals);
        double value = 0;
        if (equals == std::string::npos || !parseNumber(item.substr(equals + 1), value)) {
            return "expected NAME=NUMBER, found " + quotedForMessage(item);
        }
        // Shared by the three rates. It returns the problem, or an empty string once the value is
        // stored. A field that already holds a value means the name came earlier in the same list,
        // as in "fill=0.5,fill=0.6".
        auto setRate = [&](std::optional<float>& field) -> std::string {
            if (field) {
                return name + " is given twice";
            }
            if (value < 0 || value > 1) {
                return name + " is a share of loads or shows: from 0 to 1";
            }
            field = static_cast<float>(value);
            return {};
        };
        std::string problem;
        if (name == "fill") {
            problem = setRate(parsed.fillRate);
        } else if (name == "errors") {
            problem = setRate(parsed.networkErrorRate);
        } else if (name == "expiry") {
            problem = setRate(parsed.expiryRate);
        } else if (name == "delay") {
            if (parsed.loadDelaySeconds) {
                problem = "delay is given twice";
            } else if (value < 0 || value > longestAdDelaySeconds) {
                // The 3600 in this message repeats longestAdDelaySeconds; change both together.
                problem = "delay is real seconds from 0 to 3600";
            } else {
                parsed.loadDelaySeconds = value;
            }
        } else {
            problem = "unknown setting " + quotedForMessage(name) +
                      " (expected fill, errors, expiry or delay)";
        }
        if (!problem.empty()) {
            return problem;
        }
    }
    // Reached only when every item was good. It replaces the whole set, so settings from an
    // earlier --ads do not carry over into a later one.
    choices = parsed;
    return {};
}

// The text is a raw string and is printed exactly as laid out here, line breaks included. It is
// written by hand, so an option or default changed in parseRunOptions has to be changed here too.
std::string runOptionsUsage() {
    return R"(Usage: wakeline [options]

Plays Wakeline in a window, or runs it headless for tests and simulations.

  --headless          run without a window, at a fixed frame time of 1 / target frame rate
  --scene NAME        start in this scene of the build list (default: the first)
  --frames N          stop after N frames
  --seconds S         stop after S seconds of game time
  --seed N            seed of the game's random numbers (default 1)
  --save-file PATH    saved-progress file (default under $XDG_DATA_HOME/wakeline/)
  --set KEY=VALUE     write a saved-progress value before the first scene loads (repeatable)
  --input SCRIPT      play the timed actions of an input script
  --record FILE       write this session's input as an input script
  --report FILE       write a JSON report of the run ("-" for standard output)
  --platform NAME     android, ios or desktop: whose advertising identifiers to use (default:
                      the platform of this build)
  --show-frame-time   show the frame-time display the scenes carry switched off
  --ads SETTINGS      how the local ad network misbehaves, e.g. fill=0.5,errors=0.2,expiry=0.1,
                      delay=3: shares of loads filled, of loads failing on the network, of shows
                      finding the ad expired, and real seconds a load takes
  --autoplay[=MODE]   let the game play itself through nine levels; MODE crash steers into
                      the first obstacle and stops after that level, human plays as a person:
                      only what is on screen, 0.3 s to react, the slider at a thumb's speed
  --autoplay-levels N levels the autoplay plays (default 9)
  --screenshot FILE   (window) render the given frames, save a PNG and exit
  --capture-every N   (window) also save every N-th frame as a PNG in --capture-folder
  --capture-folder D  (window) where --capture-every writes (default: captures)
  --frame-log FILE    (window) write each frame's interval, simulation and drawing times in
                      milliseconds and whether it was a ride frame with the rider framed
  --window WxH        (window) window size in pixels (default 540x960)
  --fullscreen        (window) start in fullscreen
  --help              show this text

Headless runs stop after --frames or --seconds; with neither, after the input script or the
autoplay is done, or after 60 seconds of game time. A window closes by itself after --frames
or --seconds, or once the autoplay is done.
)";
}

// Takes the arguments without the program name. It does not print or exit: main prints the error
// and returns 2, or shows the help.
ParsedOptions parseRunOptions(const std::vector<std::string>& arguments) {
    ParsedOptions parsed;
    RunOptions& options = parsed.options;
    using Reader = std::function<bool(const std::string&)>;
    // Each reader returns false for a bad value. Several use the comma operator to store first and
    // then return whether the text was non-empty. The readers capture parsed and options by
    // reference, so the table must not outlive this call.
    const std::map<std::string, Reader> withValue = {
        {"--scene", [&](const std::string& v) { return options.scene = v, !v.empty(); }},
        {"--frames",
         [&](const std::string& v) {
             // Read into a local first, so that the option is set only once the value is known to
             // be in range. The trailing (assignment, true) stores the value and yields true in
             // one expression.
             int frames = 0;
             return parseNumber(v, frames) && frames >= 0 && frames <= inputLimits::runFrames &&
                    (options.frames = frames, true);
         }},
        {"--seconds",
         [&](const std::string& v) {
             double seconds = 0;
             return parseNumber(v, seconds) && seconds >= 0 && seconds <= inputLimits::runSeconds &&
                    (options.seconds = seconds, true);
         }},
        {"--seed", [&](const std::string& v) { return parseNumber(v, options.seed); }},
        {"--save-file", [&](const std::string& v) { return options.saveFile = v, !v.empty(); }},
        {"--input", [&](const std::string& v) { return options.inputScript = v, !v.empty(); }},
        {"--record", [&](const std::string& v) { return options.recordFile = v, !v.empty(); }},
        {"--report", [&](const std::string& v) { return options.reportFile = v, !v.empty(); }},
        {"--screenshot",
         [&](const std::string& v) { return options.screenshotFile = v, !v.empty(); }},
        {"--autoplay-levels",
         [&](const std::string& v) {
             return parseNumber(v, options.autoplayLevels) && options.autoplayLevels > 0;
         }},
        {"--capture-every",
         [&](const std::string& v) {
             return parseNumber(v, options.captureEvery) && options.captureEvery > 0;
         }},
        {"--capture-folder",
         [&](const std::string& v) { return options.captureFolder = v, !v.empty(); }},
        {"--frame-log", [&](const std::string& v) { return options.frameLogFile = v, !v.empty(); }},
        {"--window",
         [&](const std::string& v) {
             return parseWindowSize(v, options.windowWidth, options.windowHeight);
         }},
        {"--ads",
         [&](const std::string& v) {
             // Sets a detailed error itself before returning false; the loop below then keeps it
             // instead of writing the general "bad value" message.
             std::string problem = parseAdNetworkChoices(v, options.ads);
             return problem.empty() || (parsed.error = "--ads: " + problem, false);
         }},
        {"--platform",
         [&](const std::string& v) {
             // The names are matched exactly, in lower case.
             return (v == "android" || v == "ios" || v == "desktop") &&
                    (options.platform = v, true);
         }},
        {"--set",
         [&](const std::string& v) {
             // Each --set adds a pair to the list, so repeated options keep their order on the
             // command line.
             std::pair<std::string, int> value;
             return parseSavedValue(v, value) && (options.savedValues.push_back(value), true);
         }},
    };

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        std::string value;
        bool hasInlineValue = false;
        // Accepts "--option=value" next to "--option value". Only the first '=' splits, so
        // "--set=LevelCount=7" becomes "--set" with the value "LevelCount=7". Arguments that do
        // not begin with "--" are left whole.
        if (auto equals = argument.find('=');
            argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = argument.substr(equals + 1);
            argument = argument.substr(0, equals);
            hasInlineValue = true;
        }
        // Does not return at once: the remaining arguments are still read, and an error among them
        // wins, because main looks at the error before the help flag.
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--fullscreen") {
            options.fullscreen = true;
        } else if (argument == "--show-frame-time") {
            options.showFrameTime = true;
        } else if (argument == "--autoplay") {
            options.autoplay = true;
            // The mode can only come after '='. In "--autoplay crash" the second word is read as
            // an argument of its own and refused as an unknown option. An empty mode is plain
            // autoplay.
            options.autoplayMode = value;
            // A failure run ends with the first level it fails.
            options.autoplayLevels = value == "crash" ? 1 : options.autoplayLevels;
            if (!value.empty() && value != "crash" && value != "human") {
                parsed.error = "--autoplay: unknown mode " + quotedForMessage(value) +
                               " (expected crash or human)";
                return parsed;
            }
        } else if (auto reader = withValue.find(argument); reader != withValue.end()) {
            if (!hasInlineValue) {
                if (i + 1 >= arguments.size()) {
                    parsed.error = argument + ": missing value";
                    return parsed;
                }
                // Takes the next argument whatever it looks like, which is how "--report -" gets
                // its "-". Advancing i keeps the loop from reading the value as an option.
                value = arguments[++i];
            }
            // Checked before the reader runs, so no reader has to deal with an overlong value.
            if (value.size() > inputLimits::commandLineValueBytes) {
                parsed.error = argument + ": the value is longer than " +
                               std::to_string(inputLimits::commandLineValueBytes) + " bytes";
                return parsed;
            }
            // The empty-error test protects a message the reader has already set, such as the one
            // from --ads.
            if (!reader->second(value) && parsed.error.empty()) {
                parsed.error = argument + ": bad value " + quotedForMessage(value);
            }
            if (!parsed.error.empty()) {
                return parsed;
            }
        } else {
            // Quotes the argument as typed, with any "=value" part, since argument may have been
            // cut at the '='.
            parsed.error = "unknown option " + quotedForMessage(arguments[i]) + " (see --help)";
            return parsed;
        }
    }
    // Done after the loop so that the two options conflict in either order. The capture folder's
    // default is filled in here for the same reason: --capture-folder may come before or after
    // --capture-every.
    if (options.frames && options.seconds) {
        parsed.error = "--frames and --seconds: give one of them";
    } else if (options.captureEvery > 0 && options.captureFolder.empty()) {
        options.captureFolder = "captures";
    }
    return parsed;
}

}  // namespace wakeline
