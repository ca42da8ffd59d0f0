// The browser build's speed in headless Chromium on SwiftShader (WebGL 2 on the CPU, as on a
// machine without a GPU): frames per second and the game's main-thread milliseconds per frame for
// the menu and for races, at a phone's 915x412 at pixel ratios 1, 2 and 3, at 1280x720, and with
// the CPU slowed 4x (a mid-range phone); the time from asking for the page to the game's first
// frame, from 127.0.0.1 and over a simulated 4G link with the slow CPU, first and second visit;
// and the download sizes. make bench-web; docs/benchmarks.md keeps the figures.
//   node bench/web/bench.mjs [PAGE_DIR] [SECONDS]
// KART_BENCH_QUERY adds page settings to every run (e.g. "dev": development mode, which asks the
// GL driver for errors every frame). KART_BENCH_ONLY=frames or =load runs one half;
// KART_BENCH_ROWS keeps the frame rows whose scene and size match it (a regular expression, e.g.
// "race.*915x412@1$").
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { launch, measureFrames, phonePage, servePage, sleep, waitFor, waitForScene } from '../../web/lib.mjs';

const pageDir = path.resolve(process.argv[2] || 'build/web');
const seconds = Number(process.argv[3] || 6);
const extra = process.env.KART_BENCH_QUERY ? `&${process.env.KART_BENCH_QUERY}` : '';
const only = process.env.KART_BENCH_ONLY || '';
const rowFilter = process.env.KART_BENCH_ROWS ? new RegExp(process.env.KART_BENCH_ROWS) : null;
const PHONE = { width: 915, height: 412 };
const DESKTOP = { width: 1280, height: 720 };
// Level 1 has 4 karts; level 8 is the first with 6 (the player and 5 computer karts).
const MENU = { name: 'menu', query: '', scene: 'MainMenu', settle: 1 };
const LEVEL1 = { name: 'level 1 race (4 karts)', query: 'level=1&mode=2&autopilot&seed=7', scene: 'Gameplay', settle: 7 };
const LEVEL8 = { name: 'level 8 race (6 karts)', query: 'level=8&mode=2&autopilot&seed=7', scene: 'Gameplay', settle: 7 };
const FRAME_ROWS = [
  ...[MENU, LEVEL1, LEVEL8].map((s) => ({ ...s, size: PHONE, ratio: 1 })),
  ...[LEVEL1, LEVEL8].flatMap((s) => [2, 3].map((ratio) => ({ ...s, size: PHONE, ratio }))),
  ...[LEVEL1, LEVEL8].map((s) => ({ ...s, size: PHONE, ratio: 3, throttle: 4 })),
  ...[MENU, LEVEL1, LEVEL8].map((s) => ({ ...s, size: DESKTOP, ratio: 1 })),
];
// 4G as the DevTools presets have it: 9 Mbit/s down, 60 ms round trip.
const FOUR_G = { offline: false, latency: 60, downloadThroughput: (9e6 / 8), uploadThroughput: (1.5e6 / 8) };

function sizes() {
  const out = {};
  for (const f of fs.readdirSync(pageDir)) {
    if (/\.(br|gz)$/.test(f)) continue;
    const body = fs.readFileSync(path.join(pageDir, f));
    const br = fs.existsSync(path.join(pageDir, `${f}.br`)) ? fs.statSync(path.join(pageDir, `${f}.br`)).size
      : zlib.brotliCompressSync(body).length;
    out[f] = { bytes: body.length, gzip: zlib.gzipSync(body, { level: 9 }).length, br };
  }
  return out;
}

async function firstFrame(page) {
  await waitFor(page, 'the first frame', () => page.evaluate(() => Boolean(window.Module?.kartFirstFrameAt)), 60);
  return page.evaluate(() => Module.kartFirstFrameAt);
}

// CPU seconds the browser's GPU process has used (SwiftShader draws there, on several threads):
// per frame, the drawing's cost, which a loaded machine stretches far less than the frame rate.
function gpuProcessSeconds(browser) {
  const root = browser.process()?.pid;
  if (!root) return NaN;
  const procs = [];
  for (const pid of fs.readdirSync('/proc').filter((f) => /^\d+$/.test(f))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      procs.push({ pid: Number(pid), ppid: Number(fields[1]), seconds: (Number(fields[11]) + Number(fields[12])) / 100 });
    } catch {
      // a process that ended while we looked
    }
  }
  // The browser's descendants (the GPU process hangs under a zygote).
  const ours = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const p of procs) if (!ours.has(p.pid) && ours.has(p.ppid)) ours.add(p.pid), (grew = true);
  }
  for (const p of procs) {
    if (p.pid === root || !ours.has(p.pid)) continue;
    try {
      if (fs.readFileSync(`/proc/${p.pid}/cmdline`, 'utf8').includes('--type=gpu-process')) return p.seconds;
    } catch {
      // gone
    }
  }
  return NaN;
}

function rowName(row) {
  return `${row.size.width}x${row.size.height}@${row.ratio}${row.throttle ? ` cpu/${row.throttle}` : ''}`;
}

async function frameRow(browser, url, row) {
  const page = await phonePage(browser, { ...row.size, ratio: row.ratio });
  await page.goto(`${url}?fullscreen=0${row.query ? `&${row.query}` : ''}${extra}`);
  const firstFrameMs = await firstFrame(page);
  await waitForScene(page, row.scene, 30);
  if (row.throttle) await page.touch.send('Emulation.setCPUThrottlingRate', { rate: row.throttle });
  await sleep(row.settle * 1000);  // past the countdown and the computer karts' start
  const gpu0 = gpuProcessSeconds(browser);
  const m = await measureFrames(page, seconds);
  const gpuMs = ((gpuProcessSeconds(browser) - gpu0) * 1000) / m.frames;
  const canvas = await page.evaluate(() => `${Module.canvas.width}x${Module.canvas.height}`);
  const scale = await page.evaluate(() => Module.kartRenderScale ?? 1);
  const heapMB = await page.evaluate(() => (Module.HEAP8 ? Module.HEAP8.length / 1048576 : NaN));
  if (row.throttle) await page.touch.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await page.close();
  return {
    scene: row.name, size: rowName(row),
    canvas, scale, firstFrameMs, heapMB, gpuMs, ...m, problems: page.problems.length,
  };
}

// A first visit in a fresh profile over 4G with a 4x slower CPU, then a second visit to the same
// page in the same profile (browser caches and the service worker warm).
async function loadRows(url) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kart-bench-load-'));
  const browser = await launch(profile);
  const out = [];
  try {
    const page = await phonePage(browser, { ...PHONE, ratio: 3 });
    await page.touch.send('Network.enable');
    await page.touch.send('Network.emulateNetworkConditions', FOUR_G);
    await page.touch.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    for (const visit of ['first visit, 4G, cpu/4', 'second visit, 4G, cpu/4']) {
      await page.goto(`${url}?fullscreen=0&scene=MainMenu`);
      out.push({ visit, firstFrameMs: await firstFrame(page) });
      await sleep(1500);  // the service worker installs and fills its cache after the first start
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  return out;
}

const server = await servePage(pageDir);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kart-bench-'));
const rows = [];
let loads = [];
try {
  if (only !== 'load') {
    const browser = await launch(profile);
    try {
      for (const row of FRAME_ROWS) {
        if (rowFilter && !rowFilter.test(`${row.name} ${rowName(row)}`)) continue;
        rows.push(await frameRow(browser, server.url, row));
      }
    } finally {
      await browser.close();
    }
  }
  if (only !== 'frames') {
    // A few runs, the median kept: one load is noisy on a shared machine.
    const runs = [];
    for (let i = 0; i < 3; ++i) runs.push(await loadRows(server.url));
    loads = runs[0].map((r, i) => {
      const all = runs.map((run) => run[i].firstFrameMs).sort((a, b) => a - b);
      return { visit: r.visit, firstFrameMs: all[1], all };
    });
  }
} finally {
  await server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}

const files = sizes();
const pageFiles = ['index.html', 'kart.js', 'kart.wasm', 'kart.data'].filter((f) => files[f]);
const totalGzip = pageFiles.reduce((a, f) => a + files[f].gzip, 0);
const totalBr = pageFiles.reduce((a, f) => a + files[f].br, 0);
if (rows.length) {
  console.log('scene                       size              canvas     scale   fps  mean fps  main ms (median / p95)  gpu ms  first frame  heap');
  for (const r of rows) {
    console.log(`${r.scene.padEnd(27)} ${r.size.padEnd(17)} ${r.canvas.padEnd(10)} ${r.scale.toFixed(2).padStart(5)} ${r.fps.toFixed(1).padStart(5)} ${r.meanFps.toFixed(1).padStart(8)}` +
      `  ${r.mainMsMedian.toFixed(2).padStart(7)} / ${r.mainMsP95.toFixed(2).padEnd(12)} ${r.gpuMs.toFixed(1).padStart(6)} ${String(Math.round(r.firstFrameMs)).padStart(7)} ms` +
      `  ${r.heapMB.toFixed(0)} MB${r.problems ? `  (${r.problems} console errors)` : ''}`);
  }
}
for (const l of loads)
  console.log(`first frame, ${l.visit.padEnd(24)} ${String(Math.round(l.firstFrameMs)).padStart(6)} ms (median of ${l.all.map(Math.round).join(', ')})`);
for (const [f, s] of Object.entries(files))
  console.log(`${f.padEnd(22)} ${(s.bytes / 1048576).toFixed(2)} MB, ${(s.gzip / 1048576).toFixed(2)} MB gzip, ${(s.br / 1048576).toFixed(2)} MB brotli`);
console.log(`page download (index.html, kart.js, kart.wasm, kart.data): ${(totalGzip / 1048576).toFixed(2)} MB gzip, ${(totalBr / 1048576).toFixed(2)} MB brotli`);
const out = path.resolve('build/web-bench');
fs.mkdirSync(out, { recursive: true });
fs.writeFileSync(path.join(out, 'results.json'), JSON.stringify({ rows, loads, files, totalGzip, totalBr }, null, 2));
