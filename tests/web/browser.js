// Helpers for the browser tests: a static server for the built page, headless Chromium in phone
// emulation through puppeteer-core, the page's console lines, touch gestures and the game's state.
//
// Settings (environment): CANNON_WEB_DIR the built page (default build-web/bin), CHROMIUM the
// browser (default: chromium or chromium-browser on PATH).
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, existsSync } from "node:fs";
import { createServer } from "node:http";
import { gzipSync } from "node:zlib";
import { tmpdir } from "node:os";
import { extname, join, normalize, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
export const pageDir = resolve(process.env.CANNON_WEB_DIR || join(repoRoot, "build-web/bin"));
export const phone = { width: 540, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true };

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {}
  }
  throw new Error("no chromium on PATH; install Debian's chromium or set CHROMIUM to the browser's path");
}

const types = {
  ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream",
  ".png": "image/png", ".webmanifest": "application/manifest+json",
};

const compressed = new Set([".html", ".js", ".wasm", ".data", ".webmanifest"]);

// Serves pageDir on 127.0.0.1 (a free port), gzipped where the browser accepts it, as
// scripts/web.sh serves it (web/serve.py). `server.offline = true` makes every request fail;
// `server.newVersion = true` serves a service worker of another version.
export async function startServer() {
  if (!existsSync(join(pageDir, "index.html"))) throw new Error(`${pageDir}/index.html is missing; run bash scripts/web.sh --build-only`);
  const packed = new Map();
  const server = createServer((req, res) => {
    if (server.offline) {
      req.socket.destroy();
      return;
    }
    const path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname)).replace(/^\/+/, "") || "index.html";
    const file = join(pageDir, path);
    if (!file.startsWith(pageDir) || !existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    const headers = { "content-type": types[extname(file)] || "application/octet-stream", "cache-control": "no-store" };
    let body = readFileSync(file);
    // A new version of the service worker (and so of its cache), as a new build would bring.
    if (path === "sw.js" && server.newVersion) body = Buffer.from(String(body).replace(/const VERSION = "(\w+)"/, 'const VERSION = "$1-next"'));
    if (compressed.has(extname(file)) && /\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
      const key = `${file}:${body.length}`;
      if (!packed.has(key)) packed.set(key, gzipSync(body, { level: 9 }));
      body = packed.get(key);
      headers["content-encoding"] = "gzip";
    }
    res.writeHead(200, headers);
    res.end(body);
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// Headless Chromium with WebGL 2 on SwiftShader and a fresh profile (empty storage).
export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), "cannon-web-"));
  const args = [
    "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
    "--no-default-browser-check", `--user-data-dir=${profile}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, defaultViewport: null, dumpio: !!process.env.CANNON_WEB_DUMPIO });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A phone-sized tab whose console lines are kept: lines (text), errors (console.error and
// uncaught exceptions).
// `owner` is the browser or one of its contexts (separate storage and locks); `scale` the device
// pixel ratio.
// `scale` may also be a whole viewport ({width, height, deviceScaleFactor}); `before(page)` runs
// before the navigation (to inject failures).
export async function openPage(owner, url, scale = phone.deviceScaleFactor, before = null) {
  const page = await owner.newPage();
  const userAgent = await (owner.browser ? owner.browser() : owner).userAgent();
  const viewport = typeof scale === "object" ? { ...phone, ...scale } : { ...phone, deviceScaleFactor: scale };
  await page.emulate({ viewport, userAgent });
  await page.bringToFront();  // a page in the background gets no animation frames
  const tab = { page, lines: [], errors: [] };
  page.on("console", (m) => {
    tab.lines.push(m.text());
    if (m.type() === "error") tab.errors.push(m.text());
  });
  page.on("pageerror", (e) => tab.errors.push(String(e)));
  if (before) await before(page);
  if (url) await page.goto(url);
  return tab;
}

// Waits for the game's first drawn frame; returns its time after navigation start (ms).
export async function firstFrame(page, timeout = 30000) {
  try {
    await page.waitForFunction(() => typeof Module !== "undefined" && Module.firstFrameTime !== undefined, { timeout, polling: 50 });
  } catch (e) {
    const status = await page.evaluate(() => document.getElementById("status")?.textContent);
    throw new Error(`no first frame within ${timeout} ms; the page says "${status}"`);
  }
  return page.evaluate(() => Module.firstFrameTime);
}

// The game's state (web/main.cpp, cannon_web_inspect): scene, frame, screen and, for `name`, the
// object's active flag, text and screen rectangle (drawable pixels, bottom-left origin).
export function inspect(page, name = "") {
  return page.evaluate((n) => JSON.parse(Module.ccall("cannon_web_inspect", "string", ["string"], [n])), name);
}

export async function until(page, what, done, timeoutMs = 30000, name = "") {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const s = await inspect(page, name);
    if (done(s)) return s;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(s)}`);
    await new Promise((r) => setTimeout(r, 30));
  }
}

// Waits until `count` more game frames have run.
export async function frames(page, count) {
  const start = (await inspect(page)).frame;
  await until(page, `${count} frames`, (s) => s.frame >= start + count, 10000 + count * 100);
}

export async function waitForLine(tab, pattern, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  while (!tab.lines.some((l) => pattern.test(l))) {
    if (Date.now() > end) throw new Error(`no console line matching ${pattern}; last lines:\n${tab.lines.slice(-15).join("\n")}`);
    await new Promise((r) => setTimeout(r, 30));
  }
}

// Script coordinates (pixels from the bottom-left of the 540x960 screen, as in tests/data) to the
// page's CSS pixels (from the top-left).
export const css = ([x, y]) => [x, phone.height - y];

// A finger: down at `from`, moved in `steps` even steps one game frame apart, up at `to`.
export async function drag(page, from, to, steps = 10, onMiddle = null) {
  const [x0, y0] = css(from), [x1, y1] = css(to);
  await page.touchscreen.touchStart(x0, y0);
  await frames(page, 2);
  for (let i = 1; i <= steps; ++i) {
    await page.touchscreen.touchMove(x0 + ((x1 - x0) * i) / steps, y0 + ((y1 - y0) * i) / steps);
    await frames(page, 1);
    if (i === Math.ceil(steps * 0.7) && onMiddle) await onMiddle();
  }
  await frames(page, 2);
  await page.touchscreen.touchEnd();
  await frames(page, 2);
}

export async function tap(page, [x, y]) {
  await page.touchscreen.touchStart(x, y);
  await frames(page, 2);
  await page.touchscreen.touchEnd();
  await frames(page, 2);
}

// The CSS point at the centre of an object's screen rectangle (drawable pixels, bottom-left origin).
export async function centreOf(page, name) {
  const s = await inspect(page, name);
  if (!s.active || !s.rect) throw new Error(`${name} is not on screen: ${JSON.stringify(s)}`);
  const [x, y, w, h] = s.rect;
  const [sw, sh] = s.screen;
  return [((x + w / 2) * phone.width) / sw, ((sh - (y + h / 2)) * phone.height) / sh];
}

// Level 1 played to its win view by touch with the shots that win it natively
// (tests/data/levels/level1_win.json): the tap that dismisses the start panel, then each drag once
// the character sits in the next cannon. `onAim` runs once during the first drag.
const winScript = JSON.parse(readFileSync(join(repoRoot, "tests/data/levels/level1_win.json"), "utf8"));
const caught = (tab) => tab.lines.filter((l) => /GAME: .* caught the projectile/.test(l)).length;

export async function startLevelOne(tab) {
  await until(tab.page, "level 1", (s) => s.scene === "level1");
  await waitForLine(tab, /caught the projectile/);
  await frames(tab.page, 3);
}

export async function winLevelOne(tab, onAim = null) {
  const { page } = tab;
  const startTap = winScript.events.find((e) => e.pointer === "tap");
  const drags = winScript.events.filter((e) => e.pointer === "drag");
  await tap(page, css([startTap.x, startTap.y]));
  for (let i = 0; i < drags.length; ++i) {
    await until(page, `cannon ${i + 1} holding the character`, () => caught(tab) >= i + 1, 20000);
    await frames(page, 10);
    await drag(page, drags[i].from, drags[i].to, 10, i === 0 ? onAim : null);
  }
  return until(page, "the win view", (s) => s.active, 30000, "NextButton");
}

// The page's status card: visible, its line and its button's text.
export function statusCard(page) {
  return page.evaluate(() => {
    const card = document.getElementById("status");
    const button = document.getElementById("action");
    return { shown: !card.hidden, error: card.classList.contains("error"), text: document.getElementById("message").textContent,
             progress: document.getElementById("progress").textContent, button: button.hidden ? "" : button.textContent };
  });
}

export async function waitForCard(page, pattern, timeout = 30000) {
  try {
    await page.waitForFunction((p) => new RegExp(p).test(document.getElementById("message").textContent) && !document.getElementById("status").hidden,
                               { timeout, polling: 50 }, pattern.source);
  } catch {
    throw new Error(`the page never said ${pattern}; it says ${JSON.stringify(await statusCard(page))}`);
  }
  return statusCard(page);
}

// A finger through the DevTools protocol, for what puppeteer's touchscreen cannot do (a cancel).
export async function finger(page) {
  const cdp = await page.createCDPSession();
  const send = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  return {
    down: ([x, y]) => send("touchStart", [{ x, y, id: 1 }]),
    move: ([x, y]) => send("touchMove", [{ x, y, id: 1 }]),
    up: () => send("touchEnd", []),
    cancel: () => send("touchCancel", []),
  };
}

// Another tab to the front: `tab`'s page is hidden until it is brought back.
export async function hide(tab, owner) {
  const other = await owner.newPage();
  await other.bringToFront();
  await tab.page.waitForFunction(() => document.hidden, { timeout: 5000 });
  return {
    async show() {
      await other.close();
      await tab.page.bringToFront();
      await tab.page.waitForFunction(() => !document.hidden, { timeout: 5000 });
    },
  };
}
