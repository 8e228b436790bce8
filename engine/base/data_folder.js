// The data folder in the browser (linked with --pre-js and -lidbfs.js).
//
// The page's file system lives in memory, so the folder that holds the
// player's data ($XDG_DATA_HOME/zolvey: settings, analytics queue, remote
// configuration, install id, pings) is mounted on IndexedDB. It is filled
// from there before the program starts, and every change is copied back as
// soon as the program yields to the browser: a reload or a closed tab keeps
// what the desktop keeps. A browser that refuses storage (private mode, no
// quota) gets one warning and the game goes on from memory.

var zolveyData = (function () {
  var root = '/data';
  var state = { root: root, dirty: false, flushing: false, refused: false, flushes: 0, scheduled: false };

  function warnRefused(when, error) {
    if (state.refused) return;
    state.refused = true;
    var why = error && (error.name || error.message) ? (error.name || '') + (error.message ? ': ' + error.message : '') : String(error);
    err('[Warning] Storage: the browser refused to keep the data folder (' + when + ': ' + why +
        '); this session plays from memory and its progress is lost when the page closes');
  }

  function isFileError(error) {
    return error && typeof error.errno === 'number';
  }

  function flush() {
    state.scheduled = false;
    if (state.refused || state.flushing || !state.dirty) return;
    state.dirty = false;
    state.flushing = true;
    FS.syncfs(false, function (error) {
      state.flushing = false;
      state.flushes++;
      if (error && isFileError(error)) {
        // A file listed for copying was removed meanwhile: copy what is there now.
        state.dirty = true;
      } else if (error) {
        warnRefused('saving', error);
        return;
      }
      if (state.dirty) schedule();
    });
  }

  function schedule() {
    state.dirty = true;
    if (state.scheduled || state.flushing || state.refused) return;
    state.scheduled = true;
    setTimeout(flush, 0);
  }

  function inFolder(path) {
    return typeof path === 'string' && path.indexOf(root + '/') === 0;
  }

  // Marks the folder changed after every call that changes a file in it.
  function watch() {
    var O_CREAT = 64, O_TRUNC = 512;
    function wrap(name, changes) {
      var original = FS[name];
      FS[name] = function () {
        var result = original.apply(this, arguments);
        if (changes.apply(null, arguments)) schedule();
        return result;
      };
    }
    function byPath(path) { return inFolder(path) || (typeof path === 'string' && path.indexOf(root) === 0 && path.length === root.length); }
    ['rename', 'unlink', 'rmdir', 'mkdir', 'truncate', 'utime', 'symlink'].forEach(function (name) {
      wrap(name, function (path, other) { return byPath(path) || byPath(other); });
    });
    wrap('open', function (path, flags) {
      return typeof flags === 'number' && inFolder(path) && (flags & (O_CREAT | O_TRUNC)) !== 0;
    });
    var write = FS.write;
    FS.write = function (stream) {
      var node = stream && stream.node;
      var before = node ? node.timestamp : 0;
      var result = write.apply(this, arguments);
      if (stream && inFolder(stream.path)) {
        // IndexedDB copies a file when its time stamp differs: two writes in
        // one millisecond, one each side of a copy, must not look the same.
        if (node && node.timestamp <= before) node.timestamp = before + 1;
        schedule();
      }
      return result;
    };
    var ftruncate = FS.ftruncate;
    FS.ftruncate = function (fd) {
      var result = ftruncate.apply(this, arguments);
      var stream = FS.getStream(fd);
      if (stream && inFolder(stream.path)) schedule();
      return result;
    };
    // Leaving the page: whatever is pending goes now.
    if (typeof document !== 'undefined') {
      document.addEventListener('visibilitychange', function () {
        if (document.visibilityState === 'hidden' && state.dirty) flush();
      });
    }
  }

  Module['preRun'] = Module['preRun'] || [];
  if (typeof Module['preRun'] === 'function') Module['preRun'] = [Module['preRun']];
  Module['preRun'].push(function () {
    ENV['XDG_DATA_HOME'] = root;
    FS.mkdirTree(root);
    try {
      FS.mount(IDBFS, {}, root);
    } catch (error) {
      warnRefused('opening', error);
      return;
    }
    addRunDependency('zolvey-data');
    FS.syncfs(true, function (error) {
      if (error) warnRefused('loading', error);
      else watch();
      removeRunDependency('zolvey-data');
    });
  });

  return state;
})();
Module['zolveyData'] = zolveyData;
