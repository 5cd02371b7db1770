// The same game as native: index.html?autoplay=1-5 plays levels 1 to 5 by themselves in the browser
// and their autoplay log (every shot's level, cannon, target, angle, delay, margin and frame, each
// level's outcome, shots and coins) is the native headless run's, line for line. Only the wall-clock
// figures differ. The native program is build/bin/cannon (CANNON_NATIVE overrides it).
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { launch, openPage, repoRoot, startServer } from "./browser.js";

const native = process.env.CANNON_NATIVE || join(repoRoot, "build/bin/cannon");
const levels = "1-5";

// The AUTOPLAY lines with their frame, less the wall-clock figures.
function autoplayLines(lines) {
  return lines.filter((l) => /\] AUTOPLAY: /.test(l)).map((l) => l.replace(/ wall=\S+/g, "").replace(/ speed=\S+/g, ""));
}

let server, url, chrome;
before(async () => {
  ({ server, url } = await startServer());
  chrome = await launch();
});
after(async () => {
  await chrome?.close();
  server?.close();
});

const missing = !existsSync(native) && !process.env.CI;
test(`levels ${levels} autoplay to the same log in the browser as natively`, { skip: missing && `no native ${native}; build it with scripts/build.sh` }, async () => {
  const nativeLog = execFileSync(native, ["--headless", "--autoplay", "--levels", levels], { encoding: "utf8", cwd: repoRoot });
  const expected = autoplayLines(nativeLog.split("\n"));
  assert.ok(expected.some((l) => /AUTOPLAY: summary levels=5 won=5/.test(l)), "the native run wins the five levels");

  const tab = await openPage(chrome.browser, `${url}?autoplay=${levels}`);
  const start = Date.now();
  await tab.page.waitForFunction(() => Module.autoplayCode !== undefined, { timeout: 180000, polling: 200 });
  console.log(`# browser autoplay of levels ${levels}: ${((Date.now() - start) / 1000).toFixed(1)} s`);
  assert.equal(await tab.page.evaluate(() => Module.autoplayCode), 0, "the browser run wins every level");
  assert.deepEqual(autoplayLines(tab.lines), expected);
  assert.deepEqual(tab.errors, [], "no console errors");
  // The player's own saves stay apart from the autoplay run's.
  assert.equal(await tab.page.evaluate(() => FS.readdir("/data").filter((n) => n !== "." && n !== "..").length), 0);
});
