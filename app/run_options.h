#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wakeline {

// How the stand-in ad network should misbehave, from --ads; an unset field keeps the network's
// own setting.
struct AdNetworkChoices {
    std::optional<float> fillRate;           // fill=
    std::optional<float> networkErrorRate;   // errors=
    std::optional<float> expiryRate;         // expiry=
    std::optional<double> loadDelaySeconds;  // delay=
};

// What the wakeline command line asks for. Parsed strictly: an unknown option or a bad value is
// an error naming the option, so that a mistyped test run never silently does something else.
struct RunOptions {
    bool help = false;
    bool headless = false;
    std::string scene;  // empty: the first scene of the build list
    std::optional<int> frames;
    std::optional<double> seconds;
    std::uint64_t seed = 1;
    std::string saveFile;  // empty: the default saved-progress file
    std::string inputScript;
    std::string recordFile;
    std::string reportFile;
    bool autoplay = false;
    std::string autoplayMode;  // "" (ride to win) or "crash"
    int autoplayLevels = 9;    // the first pass of eight layouts and the first after the wrap
    std::vector<std::pair<std::string, int>> savedValues;  // --set KEY=VALUE, in order
    bool showFrameTime = false;
    AdNetworkChoices ads;
    // "android", "ios" or "desktop": the platform whose advertising identifiers the game uses;
    // empty: the one this program was built for.
    std::string platform;
    // Desktop only.
    std::string screenshotFile;
    std::string captureFolder;  // with captureEvery > 0: a PNG of every captureEvery-th frame
    int captureEvery = 0;
    std::string frameLogFile;  // one line of times per frame
    int windowWidth = 540;
    int windowHeight = 960;
    bool fullscreen = false;
};

struct ParsedOptions {
    RunOptions options;
    std::string error;  // empty when the command line is good
};

ParsedOptions parseRunOptions(const std::vector<std::string>& arguments);

// "fill=0.5,errors=0.2,expiry=0.1,delay=3": any of the four, each at most once. Empty on success,
// else what is wrong.
std::string parseAdNetworkChoices(const std::string& text, AdNetworkChoices& choices);

// The --help text.
std::string runOptionsUsage();

}  // namespace wakeline
