// Frames per second of the settings panel's full-screen overlay in the browser build (headless
// Chromium, WebGL 2 on SwiftShader) at device pixel ratios 1, 2 and 3: game frames counted over
// 3 s of wall time with the panel open, interleaved repetitions, medians. Also the time to the
// first frame and the bytes transferred, locally and on a 3G-like network (1.6 Mbit/s, 150 ms).
//
//   bash scripts/web.sh --build-only && node bench/web/overlay_fps.js [repetitions=3]
import { centreOf, firstFrame, frames, inspect, launch, openPage, startLevelOne, startServer, tap, until } from "../../tests/web/browser.js";

const reps = Number(process.argv[2] || 3);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const phones = [
  { name: "540x960 @1", width: 540, height: 960, deviceScaleFactor: 1 },
  { name: "360x640 @2", width: 360, height: 640, deviceScaleFactor: 2 },
  { name: "390x844 @3", width: 390, height: 844, deviceScaleFactor: 3 },
];

async function overlayFps(url, viewport) {
  const chrome = await launch();
  try {
    const tab = await openPage(chrome.browser, url, viewport);
    await firstFrame(tab.page);
    await startLevelOne(tab);
    await tap(tab.page, [viewport.width / 2, viewport.height / 2]);
    await until(tab.page, "the start panel to go", (x) => !x.active, 5000, "StartPanel");
    await tap(tab.page, await (async () => {
      const s = await inspect(tab.page, "SettingsButton");
      const [x, y, w, h] = s.rect;
      return [((x + w / 2) * viewport.width) / s.screen[0], ((s.screen[1] - (y + h / 2)) * viewport.height) / s.screen[1]];
    })());
    await until(tab.page, "the settings panel", (x) => x.active, 5000, "SettingsPanel");
    await frames(tab.page, 30);
    const a = (await inspect(tab.page)).frame;
    await new Promise((r) => setTimeout(r, 3000));
    const b = (await inspect(tab.page)).frame;
    return (b - a) / 3;
  } finally {
    await chrome.close();
  }
}

async function load(url, throttle) {
  const chrome = await launch();
  try {
    const tab = await openPage(chrome.browser, null);
    const cdp = await tab.page.createCDPSession();
    await cdp.send("Network.enable");
    if (throttle) await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 150, downloadThroughput: 200000, uploadThroughput: 94000 });
    let bytes = 0;
    cdp.on("Network.loadingFinished", (e) => { bytes += e.encodedDataLength; });
    await tab.page.goto(url);
    const first = await firstFrame(tab.page, 120000);
    return { first, bytes };
  } finally {
    await chrome.close();
  }
}

const { server, url } = await startServer();
const fps = new Map(phones.map((p) => [p.name, []]));
const loads = { local: [], "3G-like": [] };
for (let r = 0; r < reps; ++r) {
  for (const p of phones) fps.get(p.name).push(await overlayFps(url, p));
  loads.local.push(await load(url, false));
  loads["3G-like"].push(await load(url, true));
}
for (const [name, xs] of fps) console.log(`settings overlay ${name}: ${median(xs).toFixed(1)} fps (runs ${xs.map((x) => x.toFixed(1)).join(", ")})`);
for (const [name, xs] of Object.entries(loads))
  console.log(`${name}: first frame ${median(xs.map((x) => x.first)).toFixed(0)} ms, ${median(xs.map((x) => x.bytes))} bytes transferred`);
server.close();
