// Before the game starts: the data directory's home is mounted on the
// browser's IndexedDB and read from it, so the preference store and the
// packs of earlier visits are there when the game opens them. Under node
// (the scenario runner) the memory file system is used as it is.
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  if (typeof indexedDB === 'undefined' || typeof IDBFS === 'undefined') return;
  keepWholeCopies();
  var home = '/home/web_user';
  try { FS.mkdirTree(home); } catch (e) {}
  FS.mount(IDBFS, {}, home);
  addRunDependency('kudak-storage');
  FS.syncfs(true, function(err) {
    if (err) console.error('kudak: cannot read the game\'s stored data: ' + (err.message || err));
    removeRunDependency('kudak-storage');
  });
});

// A copy between the memory file system and IndexedDB is one transaction.
// The library hears neither its abort (a refused quota aborts it when it
// commits) nor a failed write's error (it commits the others without it),
// so a refused copy would never end and a failed file would be silently
// left out. Here the transaction's abort ends the copy with the browser's
// error, and a write that fails aborts the whole copy: the stored data
// stays the last whole copy.
function keepWholeCopies() {
  var reconcile = IDBFS.reconcile;
  IDBFS.reconcile = function(src, dst, callback) {
    var db = src.type === 'remote' ? src.db : dst.db;
    var open = db.transaction;
    var ended = false, failure = null;
    var end = function(err) {
      if (ended) return;
      ended = true;
      callback(err || failure);
    };
    db.transaction = function() {
      db.transaction = open;
      var copy = open.apply(db, arguments);
      copy.addEventListener('error', function(e) {
        failure = failure || (e.target && e.target.error) || new Error('a file could not be stored');
        try { copy.abort(); } catch (ignored) {}
      });
      copy.addEventListener('abort', function() {
        end(failure || copy.error || new Error('the browser stopped the copy'));
      });
      return copy;
    };
    try {
      reconcile(src, dst, function(err) {
        if (failure) return;  // its abort ends the copy
        end(err);
      });
    } finally {
      db.transaction = open;
    }
  };
}
