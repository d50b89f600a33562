#include <gtest/gtest.h>

#include "app/run_options.h"

namespace wakeline {
namespace {

TEST(RunOptions, ReadsEveryOption) {
    ParsedOptions parsed = parseRunOptions({"--headless",
                                            "--scene",
                                            "Game",
                                            "--frames",
                                            "90",
                                            "--seed=7",
                                            "--save-file",
                                            "p.txt",
                                            "--input",
                                            "in.script",
                                            "--record",
                                            "out.script",
                                            "--report",
                                            "-",
                                            "--autoplay=crash",
                                            "--set",
                                            "LevelCount=7",
                                            "--set",
                                            "TotalCoins=-3",
                                            "--window",
                                            "300x500",
                                            "--show-frame-time",
                                            "--platform=ios",
                                            "--autoplay-levels",
                                            "3",
                                            "--capture-every",
                                            "15",
                                            "--frame-log",
                                            "frames.log"});
    ASSERT_EQ(parsed.error, "");
    const RunOptions& options = parsed.options;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.scene, "Game");
    EXPECT_EQ(options.frames, 90);
    EXPECT_EQ(options.seed, 7u);
    EXPECT_EQ(options.saveFile, "p.txt");
    EXPECT_EQ(options.inputScript, "in.script");
    EXPECT_EQ(options.recordFile, "out.script");
    EXPECT_EQ(options.reportFile, "-");
    EXPECT_TRUE(options.autoplay);
    EXPECT_EQ(options.autoplayMode, "crash");
    ASSERT_EQ(options.savedValues.size(), 2u);
    EXPECT_EQ(options.savedValues[0], (std::pair<std::string, int>{"LevelCount", 7}));
    EXPECT_EQ(options.savedValues[1], (std::pair<std::string, int>{"TotalCoins", -3}));
    EXPECT_EQ(options.windowWidth, 300);
    EXPECT_EQ(options.windowHeight, 500);
    EXPECT_TRUE(options.showFrameTime);
    EXPECT_EQ(options.platform, "ios");
    EXPECT_EQ(options.autoplayLevels, 3);
    EXPECT_EQ(options.captureEvery, 15);
    EXPECT_EQ(options.captureFolder, "captures") << "the default folder";
    EXPECT_EQ(options.frameLogFile, "frames.log");
}

TEST(RunOptions, BadCommandLinesSayWhichOption) {
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    const Case cases[] = {
        {{"--frames"}, "--frames: missing value"},
        {{"--frames", "ten"}, "--frames: bad value \"ten\""},
        {{"--frames", "-1"}, "--frames: bad value \"-1\""},
        {{"--seconds", "2", "--frames", "3"}, "--frames and --seconds: give one of them"},
        {{"--set", "LevelCount"}, "--set: bad value \"LevelCount\""},
        {{"--set", "=3"}, "--set: bad value \"=3\""},
        {{"--window", "300"}, "--window: bad value \"300\""},
        {{"--autoplay=fly"}, "--autoplay: unknown mode \"fly\" (expected crash)"},
        {{"--fly"}, "unknown option \"--fly\" (see --help)"},
        {{"--platform", "windows"}, "--platform: bad value \"windows\""},
        {{"--capture-every", "0"}, "--capture-every: bad value \"0\""},
        {{"--autoplay-levels", "0"}, "--autoplay-levels: bad value \"0\""},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(parseRunOptions(test.arguments).error, test.error);
    }
}

TEST(RunOptions, HelpNamesEveryOption) {
    EXPECT_TRUE(parseRunOptions({"--help"}).options.help);
    std::string usage = runOptionsUsage();
    for (const char* option :
         {"--headless", "--scene", "--frames", "--seconds", "--seed", "--save-file", "--set",
          "--input", "--record", "--report", "--autoplay", "--screenshot", "--window", "--platform",
          "--autoplay-levels", "--capture-every", "--capture-folder", "--frame-log"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace wakeline
