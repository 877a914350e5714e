// A page driven by the browser tests: the program steering the browser
// sets window.kudakDriver before the page loads, with the game's
// arguments, the files to put in its file system first (the scenario and
// the steps it includes), and touch(finger, phase, x, y) (phase 0 down,
// 1 move, 2 up; x and y shares of the page), screenshot(name) and
// done(status), each answering a promise that settles once carried out.
// The game waits for the last one before its next frame. A page nobody
// drives has no Module.kudakDriver.
if (typeof window !== 'undefined' && window.kudakDriver) {
  (function(driver) {
    var pending = 0;
    var wait = function(promise) {
      ++pending;
      Promise.resolve(promise).finally(function() { --pending; });
    };
    Module.arguments = driver.arguments;
    Module.kudakDriver = {
      touch: function(finger, phase, x, y) { wait(driver.touch(finger, phase, x, y)); },
      screenshot: function(name) { wait(driver.screenshot(name)); },
      done: function(status) { wait(driver.done(status)); },
      busy: function() { return pending > 0; }
    };
    Module.preRun = Module.preRun || [];
    Module.preRun.push(function() {
      Object.keys(driver.files).forEach(function(path) {
        FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
        FS.writeFile(path, driver.files[path]);
      });
    });
  })(window.kudakDriver);
}
