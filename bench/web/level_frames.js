// Level 1's frames in the browser build (headless Chromium, WebGL 2 on SwiftShader) against the
// native build in a window (bench_level_frames under Xvfb, Mesa's llvmpipe): both software-rendered,
// both the winning run of level 1 from the start panel to the win view, interleaved repetitions.
// Also prints the page's download size and the time from navigation to the first drawn frame.
//
//   bash scripts/web.sh --build-only && cmake --build build --target bench_level_frames
//   node bench/web/level_frames.js [repetitions=3]
//
// Browser frame time: the work of each game frame, its drawing waited for (glFinish), averaged
// over the play (WebPlatform::SetMeasureFrames). Native: bench_level_frames' time per frame, which
// includes the buffer swap.
import { execFileSync } from "node:child_process";
import { readFileSync, readdirSync, statSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { firstFrame, launch, openPage, pageDir, repoRoot, startLevelOne, startServer, winLevelOne } from "../../tests/web/browser.js";

const reps = Number(process.argv[2] || 3);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

let raw = 0, gz = 0;
for (const f of readdirSync(pageDir).filter((f) => /\.(js|wasm|data)$/.test(f))) {
  const bytes = readFileSync(join(pageDir, f));
  raw += statSync(join(pageDir, f)).size;
  gz += gzipSync(bytes, { level: 9 }).length;
}
const mb = (n) => (n / 1048576).toFixed(2);
console.log(`download (js + wasm + data): ${mb(raw)} MB raw, ${mb(gz)} MB gzip`);

async function browserRun(url) {
  const chrome = await launch();  // a fresh profile: the game starts at level 1
  try {
    const tab = await openPage(chrome.browser, url);
    const first = await firstFrame(tab.page);
    await startLevelOne(tab);
    await tab.page.evaluate(() => Module._cannon_web_measure(1));
    await winLevelOne(tab);
    const s = await tab.page.evaluate(() => JSON.parse(Module.ccall("cannon_web_inspect", "string", ["string"], [""])));
    const [frames, ms] = s.measured;
    return { first, frameMs: ms / frames, frames };
  } finally {
    await chrome.close();
  }
}

function nativeRun() {
  const out = execFileSync("xvfb-run", ["-a", "-s", "-screen 0 540x960x24", join(repoRoot, "build/bin/bench_level_frames"),
    "--benchmark_filter=LevelFrame/level:1/fps:0/", "--benchmark_format=json"], { encoding: "utf8" });
  const b = JSON.parse(out).benchmarks.find((x) => x.run_type === "iteration");
  return b.real_time;  // ms per frame
}

const { server, url } = await startServer();
const firsts = [], web = [], native = [];
try {
  for (let i = 0; i < reps; ++i) {
    const b = await browserRun(url);
    firsts.push(b.first);
    web.push(b.frameMs);
    native.push(nativeRun());
    console.log(`rep ${i + 1}: browser ${b.frameMs.toFixed(2)} ms/frame (${b.frames} frames), native ${native[i].toFixed(2)} ms/frame, first frame ${b.first.toFixed(0)} ms`);
  }
} finally {
  server.close();
}
console.log(`first drawn frame after navigation: median ${median(firsts).toFixed(0)} ms`);
console.log(`level 1 frame: browser ${median(web).toFixed(2)} ms, native ${median(native).toFixed(2)} ms, ratio ${(median(web) / median(native)).toFixed(2)}x`);
