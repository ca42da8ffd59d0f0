// The browser build's speed in headless Chromium on SwiftShader (WebGL 2 on the CPU, as on a
// machine without a GPU): frames per second and the game's main-thread milliseconds per frame for
// the menu and for races, at a phone's 915x412 and at 1280x720, the time from asking for the page
// to the game's first frame, and the download sizes. make bench-web; docs/benchmarks.md keeps the
// figures.
//   node bench/web/bench.mjs [PAGE_DIR] [SECONDS]
// KART_BENCH_QUERY adds page settings to every run (e.g. "dev": development mode, which asks the
// GL driver for errors every frame).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { launch, measureFrames, phonePage, servePage, sleep, waitFor, waitForScene } from '../../web/lib.mjs';

const pageDir = path.resolve(process.argv[2] || 'build/web');
const seconds = Number(process.argv[3] || 6);
const extra = process.env.KART_BENCH_QUERY ? `&${process.env.KART_BENCH_QUERY}` : '';
const SIZES = [{ width: 915, height: 412 }, { width: 1280, height: 720 }];
// Level 1 has 4 karts; level 8 is the first with 6 (the player and 5 computer karts).
const SCENES = [
  { name: 'menu', query: '', scene: 'MainMenu', settle: 1 },
  { name: 'level 1 race (4 karts)', query: 'level=1&mode=2&autopilot&seed=7', scene: 'Gameplay', settle: 7 },
  { name: 'level 8 race (6 karts)', query: 'level=8&mode=2&autopilot&seed=7', scene: 'Gameplay', settle: 7 },
];

function sizes() {
  const out = {};
  for (const f of fs.readdirSync(pageDir)) {
    const body = fs.readFileSync(path.join(pageDir, f));
    out[f] = { bytes: body.length, gzip: zlib.gzipSync(body, { level: 9 }).length };
  }
  return out;
}

const server = await servePage(pageDir);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kart-bench-'));
const browser = await launch(profile);
const rows = [];
try {
  for (const size of SIZES) {
    for (const s of SCENES) {
      const page = await phonePage(browser, { ...size, ratio: 1 });
      await page.goto(`${server.url}?fullscreen=0${s.query ? `&${s.query}` : ''}${extra}`);
      await waitFor(page, 'the first frame', () => page.evaluate(() => Boolean(window.Module?.kartFirstFrameAt)), 30);
      const firstFrameMs = await page.evaluate(() => Module.kartFirstFrameAt);
      await waitForScene(page, s.scene, 30);
      await sleep(s.settle * 1000);  // past the countdown and the computer karts' start
      const m = await measureFrames(page, seconds);
      const heapMB = await page.evaluate(() => (Module.HEAP8 ? Module.HEAP8.length / 1048576 : NaN));
      rows.push({ scene: s.name, size: `${size.width}x${size.height}`, firstFrameMs, heapMB, ...m,
        problems: page.problems.length });
      await page.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}

const files = sizes();
const total = Object.values(files).reduce((a, f) => a + f.gzip, 0);
console.log('scene                       size       fps  mean fps  main ms (median / p95)  first frame  heap');
for (const r of rows) {
  console.log(`${r.scene.padEnd(27)} ${r.size.padEnd(9)} ${r.fps.toFixed(1).padStart(5)} ${r.meanFps.toFixed(1).padStart(8)}` +
    `  ${r.mainMsMedian.toFixed(2).padStart(7)} / ${r.mainMsP95.toFixed(2).padEnd(12)} ${String(Math.round(r.firstFrameMs)).padStart(7)} ms` +
    `  ${r.heapMB.toFixed(0)} MB${r.problems ? `  (${r.problems} console errors)` : ''}`);
}
for (const [f, s] of Object.entries(files))
  console.log(`${f.padEnd(12)} ${(s.bytes / 1048576).toFixed(2)} MB, ${(s.gzip / 1048576).toFixed(2)} MB gzip`);
console.log(`download: ${(total / 1048576).toFixed(2)} MB gzip in all`);
const out = path.resolve('build/web-bench');
fs.mkdirSync(out, { recursive: true });
fs.writeFileSync(path.join(out, 'results.json'), JSON.stringify({ rows, files, totalGzip: total }, null, 2));
