// Programs run by node see the node process's environment (WAKELINE_CONTENT, XDG_DATA_HOME...)
// as a native program sees its own.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  Object.assign(ENV, process.env);
});
