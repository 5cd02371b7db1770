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
async function open(u) {
  const tab = await openPage(chrome.browser, u);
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
  await page.screenshot({ path: join(shots, "start_panel.png") });

  const win = await winLevelOne(tab, () => page.screenshot({ path: join(shots, "aiming.png") }));
  assert.ok(win.rect, "NEXT has a screen rectangle");
  await frames(page, 30);  // the view's counters settle
  assert.equal((await inspect(page, "EarnText")).text, "$200");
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
