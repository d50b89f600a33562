// The page-side half of the browser front end (linked with --js-library; see web_page.h).
mergeInto(LibraryManager.library, {
  $wakelinePersistent: {folder: null, storing: false, again: false},

  wakelinePageMountPersistent__deps: ['$wakelinePersistent', '$IDBFS', 'wakelinePageStorePersistent'],
  wakelinePageMountPersistent: function (folderPointer, ready, user) {
    var folder = UTF8ToString(folderPointer);
    FS.mkdirTree(folder);
    FS.mount(IDBFS, {}, folder);
    wakelinePersistent.folder = folder;
    // What is stored goes to the browser's storage when the page is hidden or left, as a
    // phone may end a hidden page without another word.
    var storeNow = function () {
      if (document.visibilityState === 'hidden') {
        _wakelinePageStorePersistent();
      }
    };
    document.addEventListener('visibilitychange', storeNow);
    window.addEventListener('pagehide', function () { _wakelinePageStorePersistent(); });
    FS.syncfs(true, function (error) {
      if (error) {
        console.warn('wakeline: the browser keeps no saved progress (' + error + '); ' +
                     'progress lasts until the page closes');
      }
      {{{ makeDynCall('vi', 'ready') }}}(user);
    });
  },

  wakelinePageStorePersistent__deps: ['$wakelinePersistent'],
  wakelinePageStorePersistent: function () {
    var state = wakelinePersistent;
    if (state.folder === null) {
      return;
    }
    if (state.storing) {
      state.again = true;
      return;
    }
    state.storing = true;
    FS.syncfs(false, function (error) {
      state.storing = false;
      if (error) {
        console.warn('wakeline: saved progress did not reach the browser storage: ' + error);
      }
      if (state.again) {
        state.again = false;
        _wakelinePageStorePersistent();
      }
    });
  },

  wakelinePageGameMade: function () {
    Module['gameMadeMilliseconds'] = performance.now();
  },

  // SDL's browser sound calls these of emscripten's, which are linked only when asked for.
  wakelinePageFrameShown__deps: ['$autoResumeAudioContext', '$dynCall'],
  wakelinePageFrameShown: function (frame) {
    Module['frames'] = frame;
    if (frame === 1 && Module['onFirstFrame']) {
      Module['onFirstFrame']();
    }
  },

  wakelinePageFailed: function (messagePointer) {
    var message = UTF8ToString(messagePointer);
    if (Module['onFailed']) {
      Module['onFailed'](message);
    }
  },
});
