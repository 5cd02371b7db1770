// The browser build played in headless Chromium as a phone (540x960, touch): the first frame, level 1
// won by touch with the shots that win it natively (tests/data/levels/level1_win.json), NEXT, a
// reload that keeps the balance and the level, and a second tab that waits for the first.
// Screenshots go to docs/screenshots/web/ (or CANNON_WEB_SCREENSHOTS).
import assert from "node:assert/strict";
import { mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { after, afterEach, before, test } from "node:test";
import { centreOf, css, drag, firstFrame, frames, inspect, launch, openPage, repoRoot, startServer, tap, until, waitForLine } from "./browser.js";

const shots = join(process.env.CANNON_WEB_SCREENSHOTS || join(repoRoot, "docs/screenshots/web"));
const script = JSON.parse(readFileSync(join(repoRoot, "tests/data/levels/level1_win.json"), "utf8"));
const startTap = script.events.find((e) => e.pointer === "tap");
const drags = script.events.filter((e) => e.pointer === "drag");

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

const caught = (tab) => tab.lines.filter((l) => /GAME: .* caught the projectile/.test(l)).length;

test("level 1 won by touch, NEXT opens level 2, a reload keeps the balance and the level", async () => {
  const tab = await open(url);
  const { page } = tab;
  const firstMs = await firstFrame(page);
  console.log(`# first frame ${firstMs.toFixed(0)} ms after navigation`);
  await until(page, "level 1", (s) => s.scene === "level1");
  await waitForLine(tab, /caught the projectile/);
  await frames(page, 3);
  const level = await inspect(page, "LevelText");
  assert.equal(level.text, "LEVEL 1");
  assert.equal((await inspect(page, "MoneyText")).text, "0");
  await page.screenshot({ path: join(shots, "start_panel.png") });

  await tap(page, css([startTap.x, startTap.y]));
  for (let i = 0; i < drags.length; ++i) {
    await until(page, `cannon ${i + 1} holding the character`, () => caught(tab) >= i + 1, 20000);
    await frames(page, 10);
    const aim = i === 0 ? async () => page.screenshot({ path: join(shots, "aiming.png") }) : null;
    await drag(page, drags[i].from, drags[i].to, 10, aim);
  }
  const win = await until(page, "the win view", (s) => s.active, 30000, "NextButton");
  assert.ok(win.rect, "NEXT has a screen rectangle");
  await frames(page, 30);  // the view's counters settle
  assert.equal((await inspect(page, "EarnText")).text, "$200");
  await page.screenshot({ path: join(shots, "win.png") });

  await tap(page, await centreOf(page, "NextButton"));
  await until(page, "level 2", (s) => s.scene === "level2", 10000);
  await frames(page, 3);
  assert.equal((await inspect(page, "LevelText")).text, "LEVEL 2");
  assert.equal((await inspect(page, "MoneyText")).text, "200");
  await frames(page, 20);  // the storage copy of NEXT's progress has finished by then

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
