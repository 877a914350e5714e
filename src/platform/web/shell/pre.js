// Before the game starts: the data directory's home is mounted on the
// browser's IndexedDB and read from it, so the preference store and the
// packs of earlier visits are there when the game opens them. Under node
// (the scenario runner) the memory file system is used as it is.
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  if (typeof indexedDB === 'undefined' || typeof IDBFS === 'undefined') return;
  var home = '/home/web_user';
  try { FS.mkdirTree(home); } catch (e) {}
  FS.mount(IDBFS, {}, home);
  addRunDependency('kudak-storage');
  FS.syncfs(true, function(err) {
    if (err) console.error('kudak: cannot read the game\'s stored data: ' + (err.message || err));
    removeRunDependency('kudak-storage');
  });
});
