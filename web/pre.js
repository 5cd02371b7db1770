// Runs before the game's main (linked with --pre-js): the data folder (preferences and saves)
// lives in the browser's IndexedDB through emscripten's IDBFS and is loaded into memory first.
// When the storage cannot be opened or read the game plays without saving and the page says so:
// writing to it then would overwrite the stored progress (which may only be unreadable for now)
// with a new game's at the first save. Module.cannonNoStorage holds the reason; the platform then
// never copies the folder to the storage (web_platform.cpp).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("cannon-storage");
  Module.cannonSyncfs(true, function (why) {
    if (why) {
      Module.cannonNoStorage = why;
      console.error("[frame 0] [error] PLATFORM: [/data] cannot read the saved game from the browser's storage (" +
                    why + "); playing without saving, so that nothing stored is overwritten");
      if (Module.onStorageError) Module.onStorageError(why);
    }
    removeRunDependency("cannon-storage");
  });
});

// FS.syncfs with one answer: the reason of a failure as text, or "" once the copy is done. IDBFS
// answers a failed request but not a transaction the browser aborts when it commits (a full quota
// does that), so every read-write transaction on the game's store is watched for its abort too.
(function () {
  var pending = null;
  function answer(why) {
    var callback = pending;
    pending = null;
    if (callback) callback(why);
  }
  Module.cannonSyncfs = function (populate, callback) {
    pending = callback;
    try {
      FS.syncfs(populate, function (err) {
        answer(err ? String((err && (err.message || err.name || err.errno)) || err) : "");
      });
    } catch (e) {
      answer(String(e && e.message || e));
    }
  };
  if (typeof IDBDatabase === "undefined") return;
  var transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (stores, mode) {
    var t = transaction.apply(this, arguments);
    if (mode === "readwrite" && this.name === "/data") {
      t.addEventListener("abort", function () {
        answer(String((t.error && (t.error.message || t.error.name)) || "the browser aborted the write"));
      });
    }
    return t;
  };
})();

// Browsers start a page's sound suspended until the player touches it. OpenAL makes its Web Audio
// context when the game starts; every such context is resumed at the first touch, click or key,
// suspended while the page is hidden and resumed when it shows again (the game itself does not
// run while hidden: the browser gives a hidden page no animation frames).
(function () {
  var Base = window.AudioContext || window.webkitAudioContext;
  if (!Base) return;
  var contexts = [];
  var touched = false;
  function Tracked(options) {
    var c = new Base(options);
    contexts.push(c);
    if (document.hidden) c.suspend();
    return c;
  }
  Tracked.prototype = Base.prototype;
  window.AudioContext = Tracked;
  if (window.webkitAudioContext) window.webkitAudioContext = Tracked;
  function resume() {
    if (document.hidden) return;
    contexts.forEach(function (c) { if (c.state === "suspended") c.resume(); });
  }
  ["touchend", "mousedown", "keydown"].forEach(function (type) {
    window.addEventListener(type, function () { touched = true; resume(); }, { capture: true });
  });
  document.addEventListener("visibilitychange", function () {
    if (document.hidden) contexts.forEach(function (c) { if (c.state === "running") c.suspend(); });
    else if (touched) resume();
  });
})();
