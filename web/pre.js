// Runs before the game's main (linked with --pre-js): the data folder (preferences and saves)
// lives in the browser's IndexedDB through emscripten's IDBFS and is loaded into memory first.
// When it cannot be read the game does not start: starting on an empty folder would overwrite the
// stored progress with a new game's at the first save.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("cannon-storage");
  FS.syncfs(true, function (err) {
    if (err) {
      var why = String((err && (err.message || err.errno)) || err);
      console.error("[frame 0] [error] PLATFORM: [/data] cannot read the saved game from the browser's storage (" +
                    why + "); the game does not start, so that nothing stored is overwritten");
      if (Module.onStorageError) Module.onStorageError(why);
      return;
    }
    removeRunDependency("cannon-storage");
  });
});

// Browsers start a page's sound suspended until the player touches it. OpenAL makes its Web Audio
// context when the game starts; every such context is resumed at the first touch, click or key.
(function () {
  var Base = window.AudioContext || window.webkitAudioContext;
  if (!Base) return;
  var contexts = [];
  function Tracked(options) {
    var c = new Base(options);
    contexts.push(c);
    return c;
  }
  Tracked.prototype = Base.prototype;
  window.AudioContext = Tracked;
  if (window.webkitAudioContext) window.webkitAudioContext = Tracked;
  function resume() {
    contexts.forEach(function (c) { if (c.state === "suspended") c.resume(); });
  }
  ["touchend", "mousedown", "keydown"].forEach(function (type) {
    window.addEventListener(type, resume, { capture: true });
  });
})();
