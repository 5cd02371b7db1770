// The page around the game in headless Chromium as a phone: a cancelled or hidden aim fires
// nothing, the sound sleeps while hidden, every failure says so on the page, the loading bar
// moves on a slow network, saves that fail are told, the page installs and plays offline, and
// landscape asks to turn the phone. Screenshots go to docs/screenshots/web/ (or
// CANNON_WEB_SCREENSHOTS).
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { centreOf, css, finger, firstFrame, frames, hide, inspect, launch, openPage, repoRoot, startLevelOne, startServer,
         statusCard, tap, until, waitForCard, waitForLine } from "./browser.js";
import { readFileSync } from "node:fs";

const shots = join(process.env.CANNON_WEB_SCREENSHOTS || join(repoRoot, "docs/screenshots/web"));
const winScript = JSON.parse(readFileSync(join(repoRoot, "tests/data/levels/level1_win.json"), "utf8"));
const firstDrag = winScript.events.find((e) => e.pointer === "drag");

let server, url;
before(async () => {
  mkdirSync(shots, { recursive: true });
  ({ server, url } = await startServer());
});
after(() => server?.close());

// A fresh browser (its own storage, locks and service workers) for the test's body.
async function withBrowser(body) {
  const chrome = await launch();
  try {
    await body(chrome.browser);
  } finally {
    await chrome.close();
  }
}

const shotsFired = (tab) => tab.lines.filter((l) => /GAME: shot from/.test(l)).length;
const caught = (tab) => tab.lines.filter((l) => /caught the projectile/.test(l)).length;

// Level 1 with its start panel dismissed and the character in the first cannon.
async function playing(browser, viewport) {
  const tab = await openPage(browser, url, viewport);
  await firstFrame(tab.page);
  await startLevelOne(tab);
  await tap(tab.page, [270, 480]);
  await until(tab.page, "the start panel to go", (x) => !x.active, 5000, "StartPanel");
  await frames(tab.page, 5);
  return tab;
}

// Level 1's first winning drag through the DevTools protocol's finger, down and `steps` of its
// ten moves, the finger left on the screen.
async function drag(page, hand, steps) {
  const [x0, y0] = css(firstDrag.from), [x1, y1] = css(firstDrag.to);
  await hand.down([x0, y0]);
  await frames(page, 2);
  for (let i = 1; i <= steps; ++i) {
    await hand.move([x0 + ((x1 - x0) * i) / 10, y0 + ((y1 - y0) * i) / 10]);
    await frames(page, 1);
  }
}

// Half of the drag.
async function halfAim(page, hand) {
  await drag(page, hand, 5);
}

async function wholeAim(page, hand) {
  await drag(page, hand, 10);
  await frames(page, 2);
  await hand.up();
  await frames(page, 2);
}

test("a cancelled touch and a page hidden during an aim fire nothing; the next touch aims afresh and fires", async () => {
  await withBrowser(async (browser) => {
    const tab = await playing(browser);
    const { page } = tab;
    const hand = await finger(page);

    await halfAim(page, hand);
    await hand.cancel();  // the system takes the gesture (the notification shade)
    await frames(page, 30);
    assert.equal(shotsFired(tab), 0, "a cancelled touch fires nothing");

    await halfAim(page, hand);
    const hidden = await hide(tab, browser);  // another tab while aiming
    await hidden.show();
    await hand.move(css(firstDrag.to));
    await frames(page, 2);
    await hand.up();  // the finger lifts after the page came back: its aim was already dropped
    await frames(page, 30);
    assert.equal(shotsFired(tab), 0, "an aim dropped by hiding the page fires nothing, even when the finger lifts later");

    await wholeAim(page, hand);  // the winning first drag: a new aim from its own start
    await until(page, "the shot", () => shotsFired(tab) === 1, 5000);
    await until(page, "cannon B catching the shot", () => caught(tab) === 2, 20000);
    assert.deepEqual(tab.errors, [], "no console errors");
  });
});

test("a cancelled first touch dismisses the start panel, and the next touch aims and fires", async () => {
  await withBrowser(async (browser) => {
    const tab = await openPage(browser, url);
    const { page } = tab;
    await firstFrame(page);
    await startLevelOne(tab);
    const hand = await finger(page);
    await hand.down([270, 480]);
    await frames(page, 3);
    await hand.cancel();
    await until(page, "the start panel to go", (x) => !x.active, 5000, "StartPanel");
    await frames(page, 10);
    await wholeAim(page, hand);
    await until(page, "the shot", () => shotsFired(tab) === 1, 5000);
    await until(page, "cannon B catching the shot", () => caught(tab) === 2, 20000);
  });
});

test("Escape, which quits the desktop game, leaves the page playing", async () => {
  await withBrowser(async (browser) => {
    const tab = await playing(browser);
    await tab.page.keyboard.press("Escape");
    await frames(tab.page, 20);
    assert.deepEqual(tab.errors, [], "no console errors");
  });
});

test("the sound is suspended while the page is hidden and runs again when it shows", async () => {
  await withBrowser(async (browser) => {
    const tab = await playing(browser);
    const state = () => tab.page.evaluate(() => AL.currentCtx.audioCtx.state);
    assert.equal(await state(), "running");
    const hidden = await hide(tab, browser);
    await tab.page.waitForFunction(() => AL.currentCtx.audioCtx.state === "suspended", { timeout: 5000 });
    assert.equal(await state(), "suspended");
    await hidden.show();
    await tab.page.waitForFunction(() => AL.currentCtx.audioCtx.state === "running", { timeout: 5000 });
    await frames(tab.page, 5);
    assert.deepEqual(tab.errors, [], "no console errors");
  });
});

// Each failure, injected before the page loads, and what the page then says.
const failures = [
  {
    name: "no WebGL 2",
    shot: "error_no_webgl2.png",
    inject: (page) => page.evaluateOnNewDocument(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === "webgl2" ? null : getContext.call(this, kind, ...rest);
      };
    }),
    says: /no WebGL 2/, button: "Reload",
  },
  {
    name: "the data download failing",
    shot: "error_download.png",
    inject: async (page) => {
      await page.setRequestInterception(true);
      page.on("request", (r) => (/cannon\.data$/.test(r.url()) && !page.allowData ? r.abort("connectionfailed") : r.continue()));
    },
    says: /could not be downloaded/, button: "Retry",
    retry: true,
  },
  {
    name: "the wasm download failing",
    inject: async (page) => {
      await page.setRequestInterception(true);
      page.on("request", (r) => (/cannon\.wasm$/.test(r.url()) ? r.abort("connectionfailed") : r.continue()));
    },
    says: /could not be downloaded/, button: "Retry",
  },
  {
    name: "an exception at the start",
    shot: "error_start.png",
    inject: async (page) => {
      await page.setRequestInterception(true);
      page.on("request", async (r) => {
        if (!/cannon\.js$/.test(r.url())) return r.continue();
        const body = readFileSync(join(process.env.CANNON_WEB_DIR || join(repoRoot, "build-web/bin"), "cannon.js"), "utf8");
        r.respond({ status: 200, contentType: "text/javascript",
                    body: 'Module.preRun = [function () { throw new Error("injected failure at the start"); }];\n' + body });
      });
    },
    says: /stopped.*injected failure at the start/, button: "Reload",
  },
];

for (const f of failures) {
  test(`${f.name}: the page says so in a styled message with a button`, async () => {
    await withBrowser(async (browser) => {
      const tab = await openPage(browser, url, undefined, f.inject);
      const card = await waitForCard(tab.page, f.says);
      assert.equal(card.error, true, "styled as an error");
      assert.equal(card.button, f.button);
      if (f.shot) await tab.page.screenshot({ path: join(shots, f.shot) });
      if (f.retry) {
        tab.page.allowData = true;
        await Promise.all([tab.page.waitForNavigation(), tab.page.click("#action")]);
        await firstFrame(tab.page);
        await startLevelOne(tab);
        assert.equal((await statusCard(tab.page)).shown, false, "the message is gone once the game plays");
      }
    });
  });
}

test("a lost WebGL context stops the game with a message that a reload is needed", async () => {
  await withBrowser(async (browser) => {
    const tab = await playing(browser);
    await tab.page.evaluate(() => document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context").loseContext());
    const card = await waitForCard(tab.page, /graphics were lost/);
    assert.equal(card.button, "Reload");
    await tab.page.screenshot({ path: join(shots, "error_context_lost.png") });
  });
});

test("on a 1.6 Mbit/s network the loading bar shows the bytes and the percentage as they come", async () => {
  await withBrowser(async (browser) => {
    const seen = [];
    const tab = await openPage(browser, null);
    const cdp = await tab.page.createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 150, downloadThroughput: 200000, uploadThroughput: 94000 });
    let bytes = 0;
    cdp.on("Network.loadingFinished", (e) => { bytes += e.encodedDataLength; });
    const start = Date.now();
    await tab.page.goto(url);
    let shot = false;
    while ((await tab.page.evaluate(() => Module.firstFrameTime)) === undefined) {
      const card = await statusCard(tab.page);
      if (card.progress && seen.at(-1) !== card.progress) seen.push(card.progress);
      if (!shot && /[4-6]\d%/.test(card.progress)) {
        await tab.page.screenshot({ path: join(shots, "loading.png") });
        shot = true;
      }
      if (Date.now() - start > 60000) throw new Error("no first frame within 60 s");
      await new Promise((r) => setTimeout(r, 100));
    }
    const firstMs = await tab.page.evaluate(() => Module.firstFrameTime);
    console.log(`# 1.6 Mbit/s, 150 ms: first frame ${firstMs.toFixed(0)} ms after navigation, ${bytes} bytes transferred; bar: ${seen.join(" | ")}`);
    const percents = seen.map((t) => +/(\d+)%/.exec(t)[1]);
    assert.ok(percents.length >= 3, `the bar moved: ${seen.join(" | ")}`);
    assert.deepEqual([...percents].sort((a, b) => a - b), percents, "the percentage only grows");
    assert.ok(percents.every((p) => p <= 100));
    assert.match(seen[0], /MB of .* MB · \d+%/);
    assert.ok(shot, "a screenshot mid-way");
  });
});

test("the whole download is at most 1.1 MB compressed", async () => {
  await withBrowser(async (browser) => {
    const tab = await openPage(browser, null);
    const cdp = await tab.page.createCDPSession();
    await cdp.send("Network.enable");
    const sizes = new Map();
    const urls = new Map();
    cdp.on("Network.responseReceived", (e) => urls.set(e.requestId, e.response.url));
    cdp.on("Network.loadingFinished", (e) => sizes.set(urls.get(e.requestId) || e.requestId, e.encodedDataLength));
    await tab.page.goto(url);
    const firstMs = await firstFrame(tab.page);
    await frames(tab.page, 5);
    const game = [...sizes].filter(([u]) => /\/(|index\.html|cannon\.(js|wasm|data))$/.test(new URL(u, url).pathname));
    const total = game.reduce((sum, [, n]) => sum + n, 0);
    console.log(`# local: first frame ${firstMs.toFixed(0)} ms; transferred ${game.map(([u, n]) => `${new URL(u).pathname} ${n}`).join(", ")}; total ${total}`);
    assert.ok(total <= 1.1e6, `${total} bytes`);
  });
});

// Saves: the game writes its preferences when the level starts (the start panel's tap).
async function saveSomething(tab) {
  await tap(tab.page, [270, 480]);
  await until(tab.page, "the start panel to go", (x) => !x.active, 5000, "StartPanel");
  await tap(tab.page, await centreOf(tab.page, "SettingsButton"));
  await until(tab.page, "the settings panel", (x) => x.active, 5000, "SettingsPanel");
  await tap(tab.page, await centreOf(tab.page, "SoundSwitch"));
  await frames(tab.page, 5);
}

// Two ways a full quota shows: put refusing at once, or the browser aborting the transaction when
// it commits (no request fails; emscripten's IDBFS never answers that one on its own).
const quotaFailures = [
  {
    name: "put refusing the write",
    inject: () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        if (window.quotaFull) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
        return put.apply(this, args);
      };
    },
    says: /not being saved.*quota.*Trying again/i,
  },
  {
    name: "the transaction aborted at its commit",
    inject: () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        const request = put.apply(this, args);
        const transaction = this.transaction;
        if (window.quotaFull) request.addEventListener("success", () => { try { transaction.abort(); } catch {} });
        return request;
      };
    },
    says: /not being saved.*aborted.*Trying again/i,
  },
];

for (const q of quotaFailures) {
  test(`when every save fails (${q.name}) the page says so and the game keeps trying until one works`, async () => {
    await withBrowser(async (browser) => {
      const tab = await openPage(browser, url, undefined, (page) => page.evaluateOnNewDocument(`window.quotaFull = true; (${q.inject})();`));
      await firstFrame(tab.page);
      await startLevelOne(tab);
      await saveSomething(tab);
      await tab.page.waitForFunction(() => !document.getElementById("notice").hidden, { timeout: 10000 });
      const text = await tab.page.evaluate(() => document.getElementById("notice").textContent);
      assert.match(text, q.says);
      if (/put/.test(q.name)) await tab.page.screenshot({ path: join(shots, "notice_save_failing.png") });
      assert.equal((await inspect(tab.page)).storing, true, "the saves wait in memory");
      await tab.page.evaluate(() => { window.quotaFull = false; });
      await tab.page.waitForFunction(() => document.getElementById("notice").hidden, { timeout: 10000 });
      await until(tab.page, "the saves stored", (s) => !s.storing, 10000);
      await waitForLine(tab, /saves copied to the browser's storage again/);
    });
  });
}

test("storage that cannot be read: the game plays without saving, says so, and never writes over it", async () => {
  await withBrowser(async (browser) => {
    const tab = await openPage(browser, url, undefined, (page) => page.evaluateOnNewDocument(() => {
      // The first open (the load) is refused, as a browser blocking storage does; later ones would
      // work, so any write would reach the storage.
      window.storagePuts = 0;
      const open = IDBFactory.prototype.open;
      let refused = false;
      IDBFactory.prototype.open = function (...args) {
        if (!refused) {
          refused = true;
          throw new DOMException("The user denied permission to access the database.", "SecurityError");
        }
        return open.apply(this, args);
      };
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        ++window.storagePuts;
        return put.apply(this, args);
      };
    }));
    await firstFrame(tab.page);
    await startLevelOne(tab);
    const text = await tab.page.evaluate(() => document.getElementById("notice").textContent);
    assert.match(text, /cannot be read.*playing without saving/);
    await saveSomething(tab);
    await frames(tab.page, 30);
    assert.equal(await tab.page.evaluate(() => window.storagePuts), 0, "nothing was written to the storage");
    assert.equal((await inspect(tab.page)).storing, false);
    await tab.page.screenshot({ path: join(shots, "notice_no_storage.png") });
  });
});

test("the page is installable, plays offline after the first visit and offers a new version", async () => {
  await withBrowser(async (browser) => {
    const tab = await openPage(browser, url);
    await firstFrame(tab.page);
    await tab.page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
    const cdp = await tab.page.createCDPSession();
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, [], "installable (a manifest and a service worker with a fetch handler)");
    const { errors, data } = await cdp.send("Page.getAppManifest");
    assert.deepEqual(errors, []);
    const manifest = JSON.parse(data);
    assert.equal(manifest.name, "cannon");
    assert.equal(manifest.orientation, "portrait");
    assert.ok(["standalone", "fullscreen"].includes(manifest.display));
    assert.ok(manifest.theme_color && manifest.start_url);
    for (const size of ["192x192", "512x512"]) assert.ok(manifest.icons.some((i) => i.sizes === size), size);
    assert.ok(manifest.icons.some((i) => /maskable/.test(i.purpose)), "a maskable icon");
    assert.equal(await tab.page.evaluate(() => fetch("apple-touch-icon.png").then((r) => r.headers.get("content-type"))), "image/png");

    server.offline = true;
    try {
      await tab.page.reload();
      await firstFrame(tab.page);
      await startLevelOne(tab);
      await tap(tab.page, [270, 480]);
      await until(tab.page, "the start panel to go", (x) => !x.active, 5000, "StartPanel");
    } finally {
      server.offline = false;
    }

    server.newVersion = true;
    try {
      await tab.page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      await tab.page.waitForFunction(() => !document.getElementById("update").hidden, { timeout: 20000 });
      await tab.page.screenshot({ path: join(shots, "new_version.png") });
      await Promise.all([tab.page.waitForNavigation(), tab.page.click("#reload")]);
      await firstFrame(tab.page);
      const names = await tab.page.evaluate(() => caches.keys());
      assert.equal(names.length, 1, `only the new version's cache is kept: ${names}`);
      assert.match(names[0], /-next$/);
    } finally {
      server.newVersion = false;
    }
  });
});

// The CSS point `dx`, `dy` CSS pixels from the centre of an object's drawn rectangle, and that
// rectangle's CSS size.
async function offCentre(page, viewport, name, dx, dy) {
  const s = await inspect(page, name);
  if (!s.active || !s.rect) throw new Error(`${name} is not on screen`);
  const [x, y, w, h] = s.rect, kx = viewport.width / s.screen[0], ky = viewport.height / s.screen[1];
  return { point: [(x + w / 2) * kx + dx, (s.screen[1] - (y + h / 2)) * ky + dy], size: [w * kx, h * ky] };
}

test("every button takes a finger within 44 CSS pixels on a small phone; landscape asks to turn the phone", async () => {
  await withBrowser(async (browser) => {
    const viewport = { width: 360, height: 640, deviceScaleFactor: 2 };
    const tab = await playing(browser, viewport);
    const { page } = tab;
    // Taps 21 CSS pixels right of and below the centres: inside a 44 px square, outside what is drawn.
    const settings = await offCentre(page, viewport, "SettingsButton", 21, 21);
    console.log(`# 360x640: the settings button is drawn ${settings.size.map((v) => v.toFixed(1)).join("x")} CSS px`);
    assert.ok(settings.size[0] < 42, "drawn smaller than the target, so the test means something");
    await tap(page, settings.point);
    await until(page, "the settings panel", (x) => x.active, 5000, "SettingsPanel");
    const sound = await offCentre(page, viewport, "SoundSwitch", 0, 21);
    console.log(`# 360x640: the sound switch is drawn ${sound.size.map((v) => v.toFixed(1)).join("x")} CSS px`);
    const before = (await inspect(page, "SoundOn")).active;
    await tap(page, sound.point);
    await until(page, "the sound switch to turn", (x) => x.active !== before, 5000, "SoundOn");
    assert.deepEqual(tab.errors, [], "no console errors");
    await page.close();

    const wide = await openPage(browser, url, { width: 844, height: 390, deviceScaleFactor: 3 });
    await firstFrame(wide.page);
    await wide.page.waitForFunction(() => getComputedStyle(document.getElementById("turn")).display !== "none", { timeout: 5000 });
    const targets = await wide.page.evaluate(() => [...document.querySelectorAll("button")]
      .filter((b) => b.offsetParent !== null).map((b) => [b.id, b.getBoundingClientRect().width, b.getBoundingClientRect().height]));
    for (const [id, w, h] of targets) assert.ok(w >= 44 && h >= 44, `${id}: ${w}x${h}`);
    await wide.page.screenshot({ path: join(shots, "landscape.png") });
  });
});
