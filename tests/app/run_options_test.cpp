/*
 * Checks how parseRunOptions() turns command-line words into a RunOptions, and what it says when
 * it cannot. The result holds both the options and an error text, where an empty error means
 * success, so the tests look at that text instead of catching exceptions. One long command line
 * covers the accepted forms, a table covers the refused ones, and the last test ties the usage
 * text to the option names.
 */
#include <gtest/gtest.h>

#include "app/run_options.h"

namespace wakeline {
namespace {

TEST(RunOptions, ReadsEveryOption) {
    // Both spellings are mixed here on purpose: a value may follow as the next word, as in
    // --frames 90, or after an equals sign, as in --seed=7. A value may also begin with a dash, or
    // be just a dash as for --report, without being taken for another option.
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
                                            "--ads",
                                            "fill=0.5,errors=0.2,expiry=0.1,delay=3",

                                            "--platform=ios",
                                            "--autoplay-levels",
                                            "3",
                                            "--capture-every",
                                            "15",
                                            "--frame-log",
                                            "frames.log"});
    // With an error set, the field checks below would only add noise, so the test stops here.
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
    // Repeating --set adds to the list instead of replacing it, and the pairs keep their
    // command-line order. The size is asserted first because the next two lines index into the
    // list.
    ASSERT_EQ(options.savedValues.size(), 2u);
    EXPECT_EQ(options.savedValues[0], (std::pair<std::string, int>{"LevelCount", 7}));
    EXPECT_EQ(options.savedValues[1], (std::pair<std::string, int>{"TotalCoins", -3}));
    EXPECT_EQ(options.windowWidth, 300);
    EXPECT_EQ(options.windowHeight, 500);
    EXPECT_TRUE(options.showFrameTime);
    // One --ads value fills four separate fields: the text is split at commas, and each
    // NAME=NUMBER part sets its own.
    EXPECT_EQ(options.ads.fillRate, 0.5f);
    EXPECT_EQ(options.ads.networkErrorRate, 0.2f);
    EXPECT_EQ(options.ads.expiryRate, 0.1f);
    EXPECT_EQ(options.ads.loadDelaySeconds, 3.0);

    // A delay of 0 is a real choice and must be told apart from a delay that was not given, which
    // is why these settings can be empty.
    AdNetworkChoices some = parseRunOptions({"--ads=delay=0"}).options.ads;
    EXPECT_EQ(some.loadDelaySeconds, 0.0);
    EXPECT_FALSE(some.fillRate) << "unset settings stay the network's own";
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
    // Each case pairs the words with the complete message. Several probe an edge: "=3" has a
    // number but no name, "fill=1," leaves an empty part after the comma, and --capture-every and
    // --autoplay-levels start at 1, so 0 is refused. --frames with --seconds is refused although
    // each value is good, since both set the length of the run. The 5000-character scene name goes
    // over the 4096-byte limit, and its message leaves the text out.
    const Case cases[] = {
        {{"--frames"}, "--frames: missing value"},
        {{"--frames", "ten"}, "--frames: bad value \"ten\""},
        {{"--frames", "-1"}, "--frames: bad value \"-1\""},
        {{"--seconds", "2", "--frames", "3"}, "--frames and --seconds: give one of them"},
        {{"--set", "LevelCount"}, "--set: bad value \"LevelCount\""},
        {{"--set", "=3"}, "--set: bad value \"=3\""},
        {{"--window", "300"}, "--window: bad value \"300\""},
        {{"--autoplay=fly"}, "--autoplay: unknown mode \"fly\" (expected crash or human)"},
        {{"--fly"}, "unknown option \"--fly\" (see --help)"},
        // Values that parse as numbers but mean no run.
        {{"--seconds", "inf"}, "--seconds: bad value \"inf\""},
        {{"--seconds", "nan"}, "--seconds: bad value \"nan\""},
        {{"--seconds", "1e7"}, "--seconds: bad value \"1e7\""},
        {{"--frames", "40000000"}, "--frames: bad value \"40000000\""},
        // What comes from outside is cut and escaped in the message.
        {{"--scene", std::string(5000, 'x')}, "--scene: the value is longer than 4096 bytes"},
        {{"--\x1b[2J"}, "unknown option \"--\\x1b[2J\" (see --help)"},
        {{"--ads", "fill=2"}, "--ads: fill is a share of loads or shows: from 0 to 1"},
        {{"--ads", "errors=0.1,errors=0.2"}, "--ads: errors is given twice"},
        {{"--ads", "delay=inf"}, "--ads: expected NAME=NUMBER, found \"delay=inf\""},
        {{"--ads", "delay=9999"}, "--ads: delay is real seconds from 0 to 3600"},
        {{"--ads", "fill=1,"}, "--ads: expected NAME=NUMBER, found \"\""},
        {{"--ads", "speed=1"},
         "--ads: unknown setting \"speed\" (expected fill, errors, expiry or delay)"},
        {{"--platform", "windows"}, "--platform: bad value \"windows\""},
        {{"--capture-every", "0"}, "--capture-every: bad value \"0\""},
        {{"--autoplay-levels", "0"}, "--autoplay-levels: bad value \"0\""},
    };
    for (const Case& test : cases) {
        // The message alone is compared; what the options hold after a failed parse is not checked
        // here.
        EXPECT_EQ(parseRunOptions(test.arguments).error, test.error);
    }
}

TEST(RunOptions, HelpNamesEveryOption) {
    // Asking for help is reported as a flag in the options, leaving it to the caller to print the
    // usage text.
    EXPECT_TRUE(parseRunOptions({"--help"}).options.help);
    std::string usage = runOptionsUsage();
    // This list is kept by hand, so a new option is checked against the usage text only once its
    // name is added here.
    for (const char* option :
         {"--headless", "--scene", "--frames", "--seconds", "--seed", "--save-file", "--set",
          "--input", "--record", "--report", "--autoplay", "--screenshot", "--window", "--platform",
          "--autoplay-levels", "--capture-every", "--capture-folder", "--frame-log"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace wakeline
