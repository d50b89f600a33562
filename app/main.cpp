// The wakeline program: plays the game in a window, or headless for tests and simulations.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/headless_run.h"
#include "app/run_options.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    wakeline::ParsedOptions parsed = wakeline::parseRunOptions(arguments);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "wakeline: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(wakeline::runOptionsUsage().c_str(), stdout);
        return 0;
    }
    return wakeline::runProgram(parsed.options, argc > 0 ? argv[0] : "wakeline");
}
