#include "app/run_options.h"

#include <functional>
#include <map>

#include "app/number_text.h"

namespace wakeline {
namespace {

// "540x960"
bool parseWindowSize(const std::string& text, int& width, int& height) {
    auto cross = text.find('x');
    return cross != std::string::npos && parseNumber(text.substr(0, cross), width) &&
           parseNumber(text.substr(cross + 1), height) && width > 0 && height > 0;
}

// "LevelCount=7"
bool parseSavedValue(const std::string& text, std::pair<std::string, int>& value) {
    auto equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        return false;
    }
    value.first = text.substr(0, equals);
    return parseNumber(text.substr(equals + 1), value.second);
}

}  // namespace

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
  --autoplay[=crash]  let the game play itself through nine levels (crash: steer into the
                      first obstacle and stop after that level)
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

ParsedOptions parseRunOptions(const std::vector<std::string>& arguments) {
    ParsedOptions parsed;
    RunOptions& options = parsed.options;
    using Reader = std::function<bool(const std::string&)>;
    const std::map<std::string, Reader> withValue = {
        {"--scene", [&](const std::string& v) { return options.scene = v, !v.empty(); }},
        {"--frames",
         [&](const std::string& v) {
             int frames = 0;
             return parseNumber(v, frames) && frames >= 0 && (options.frames = frames, true);
         }},
        {"--seconds",
         [&](const std::string& v) {
             double seconds = 0;
             return parseNumber(v, seconds) && seconds >= 0 && (options.seconds = seconds, true);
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
        {"--platform",
         [&](const std::string& v) {
             return (v == "android" || v == "ios" || v == "desktop") &&
                    (options.platform = v, true);
         }},
        {"--set",
         [&](const std::string& v) {
             std::pair<std::string, int> value;
             return parseSavedValue(v, value) && (options.savedValues.push_back(value), true);
         }},
    };

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        std::string value;
        bool hasInlineValue = false;
        if (auto equals = argument.find('=');
            argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = argument.substr(equals + 1);
            argument = argument.substr(0, equals);
            hasInlineValue = true;
        }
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
            options.autoplayMode = value;
            // A failure run ends with the first level it fails.
            options.autoplayLevels = value == "crash" ? 1 : options.autoplayLevels;
            if (!value.empty() && value != "crash") {
                parsed.error = "--autoplay: unknown mode \"" + value + "\" (expected crash)";
                return parsed;
            }
        } else if (auto reader = withValue.find(argument); reader != withValue.end()) {
            if (!hasInlineValue) {
                if (i + 1 >= arguments.size()) {
                    parsed.error = argument + ": missing value";
                    return parsed;
                }
                value = arguments[++i];
            }
            if (!reader->second(value)) {
                parsed.error = argument + ": bad value \"" + value + "\"";
                return parsed;
            }
        } else {
            parsed.error = "unknown option \"" + arguments[i] + "\" (see --help)";
            return parsed;
        }
    }
    if (options.frames && options.seconds) {
        parsed.error = "--frames and --seconds: give one of them";
    } else if (options.captureEvery > 0 && options.captureFolder.empty()) {
        options.captureFolder = "captures";
    }
    return parsed;
}

}  // namespace wakeline
