#pragma once

#include "app/run_options.h"

namespace wakeline {

// Runs the program the options describe: builds the session, adds the input script, the
// recorder and the autoplay, plays headless or in a window, and writes the report and the
// recording. Returns the process exit code: 0 on success, 1 for bad content, input or a failed
// write, 2 for a bad command line.
int runProgram(const RunOptions& options, const char* executable);

}  // namespace wakeline
