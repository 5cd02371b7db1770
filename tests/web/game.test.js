// The browser build played in headless Chromium as a phone (540x960, touch): the first frame, level 1
// won by touch with the shots that win it natively (tests/data/levels/level1_win.json), NEXT, a
// reload that keeps the balance and the level, and a second tab that waits for the first.
// Screenshots go to docs/screenshots/web/ (or CANNON_WEB_SCREENSHOTS).
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, afterEach, before, test } from "node:test";
import { centreOf, firstFrame, frames, inspect, launch, openPage, repoRoot, startLevelOne, startServer, tap, until, winLevelOne } from "./browser.js";

const shots = join(process.env.CANNON_WEB_SCREENSHOTS || join(repoRoot, "docs/screenshots/web"));

let server, url, chrome;
before(async () => {
  mkdirSync(shots, { recursive: true });
  ({ server, url } = await startServer());
  chrome = await launch();
});
after(async () => {
  await chrome?.close();
  server?.close();
});

// Every tab is closed at the end of its test, passed or failed: an open one holds the game's lock.
const tabs = [];
async function open(u, owner = chrome.browser, scale = 1) {
  const tab = await openPage(owner, u, scale);
  tabs.push(tab);
  return tab;
}
afterEach(async () => {
  for (const tab of tabs.splice(0)) if (!tab.page.isClosed()) await tab.page.close();
});

test("level 1 won by touch, NEXT opens level 2, a reload keeps the balance and the level", async () => {
  const tab = await open(url);
  const { page } = tab;
  const firstMs = await firstFrame(page);
  console.log(`# first frame ${firstMs.toFixed(0)} ms after navigation`);
  await startLevelOne(tab);
  const level = await inspect(page, "LevelText");
  assert.equal(level.text, "LEVEL 1");
  assert.equal((await inspect(page, "MoneyText")).text, "0");
  await frames(page, 120);  // the camera's look over the level ends on the first cannon
  await page.screenshot({ path: join(shots, "start_panel.png") });

  assert.ok(tab.lines.some((l) => /AUDIO: playing on/.test(l)), "sound through the page's OpenAL");
  const win = await winLevelOne(tab, () => page.screenshot({ path: join(shots, "aiming.png") }));
  assert.ok(win.rect, "NEXT has a screen rectangle");
  // The balance counts up to the new total.
  await until(page, "the balance to reach $200", (x) => x.text === "$200", 10000, "BalanceText");
  assert.equal((await inspect(page, "EarnText")).text, "$200");
  assert.equal(await page.evaluate(() => AL.currentCtx.audioCtx.state), "running", "sound on after the first touch");
  await page.screenshot({ path: join(shots, "win.png") });

  await tap(page, await centreOf(page, "NextButton"));
  await until(page, "level 2", (s) => s.scene === "level2", 10000);
  await frames(page, 3);
  assert.equal((await inspect(page, "LevelText")).text, "LEVEL 2");
  assert.equal((await inspect(page, "MoneyText")).text, "200");
  await until(page, "the progress in the browser's storage", (s) => !s.storing, 10000);

  await page.reload();
  await firstFrame(page);
  await until(page, "level 2 after the reload", (s) => s.scene === "level2");
  await frames(page, 3);
  assert.equal((await inspect(page, "LevelText")).text, "LEVEL 2");
  assert.equal((await inspect(page, "MoneyText")).text, "200");
  assert.deepEqual(tab.errors, [], "no console errors");
  // Every console line is a log line in the text of a headless run's standard output.
  const odd = tab.lines.filter((l) => !/^\[frame \d+\] \[(info|warning|error)\] \S/.test(l));
  assert.deepEqual(odd, [], "console lines that are not log lines");
});

test("a second tab waits, saying the game is open in another tab, and starts with its progress once the first closes", async () => {
  const first = await open(url);
  await firstFrame(first.page);
  const second = await open(url);
  await second.page.waitForFunction(() => /open in another tab/.test(document.getElementById("status").textContent), { timeout: 10000 });
  assert.equal(await second.page.evaluate(() => typeof Module.firstFrameTime), "undefined", "the second tab has not started");
  await first.page.close();
  await firstFrame(second.page);
  await until(second.page, "the kept level", (s) => s.scene === "level2");
  await frames(second.page, 3);
  assert.equal((await inspect(second.page, "MoneyText")).text, "200");
  assert.equal(await second.page.evaluate(() => document.getElementById("status").hidden), true);
  assert.deepEqual([...first.errors, ...second.errors], [], "no console errors");
});

test("on a phone of device pixel ratio 2 the canvas draws every device pixel and a tap lands on what it touches", async () => {
  const fresh = await launch();
  try {
    const tab = await open(url, fresh.browser, 2);
    const { page } = tab;
    await firstFrame(page);
    assert.deepEqual((await inspect(page)).screen, [1080, 1920]);
    assert.deepEqual(await page.evaluate(() => [canvas.width, canvas.height]), [1080, 1920]);
    await startLevelOne(tab);
    await tap(page, [270, 480]);  // dismisses the start panel
    await until(page, "the start panel to go", (x) => !x.active, 5000, "StartPanel");
    await tap(page, await centreOf(page, "SettingsButton"));  // a corner button, 56 CSS pixels wide
    await until(page, "the settings panel", (x) => x.active, 5000, "SettingsPanel");
    assert.deepEqual(tab.errors, [], "no console errors");
  } finally {
    await fresh.close();
  }
});

test("the settings button opens the settings, and the privacy address opens in a new tab", async () => {
  const fresh = await launch();  // its own storage: a new game
  try {
    const tab = await open(url, fresh.browser);
    const { page } = tab;
    await firstFrame(page);
    await startLevelOne(tab);
    await tap(page, [270, 480]);  // dismisses the start panel
    await until(page, "the start panel to go", (x) => !x.active, 5000, "StartPanel");
    await tap(page, await centreOf(page, "SettingsButton"));
    await until(page, "the settings panel", (x) => x.active, 5000, "SettingsPanel");
    const opened = fresh.browser.waitForTarget((t) => t.url().startsWith("https://example.com/privacy"), { timeout: 10000 });
    // The new tab comes to the front and this one gets no frames meanwhile: no waiting for frames
    // after the release.
    const [x, y] = await centreOf(page, "PrivacyButton");
    await page.touchscreen.touchStart(x, y);
    await frames(page, 2);
    await page.touchscreen.touchEnd();
    const target = await opened;
    await (await target.page())?.close();
    await page.bringToFront();
    await frames(page, 5);  // back in front, the game goes on
    assert.deepEqual(tab.errors, [], "no console errors");
  } finally {
    await fresh.close();
  }
});
