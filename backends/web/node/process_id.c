// Programs run by node see the node process's id: emscripten's getpid answers 42 in every
// process, so test programs run side by side would pick the same scratch folders.
#include <unistd.h>

int wakelineNodeProcessId(void);  // node/process.js

pid_t __wrap_getpid(void) {
    return wakelineNodeProcessId();
}
