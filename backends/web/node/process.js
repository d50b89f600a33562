// The node process behind a node-run program (see process_id.c).
mergeInto(LibraryManager.library, {
  wakelineNodeProcessId: function () {
    return process.pid;
  },
});
