// What the browser test and the page benchmark share: a server for the built page on 127.0.0.1,
// headless Chromium, touch input through the DevTools protocol and questions to the game
// (platform/app/PageProbe.h).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

// Serves `dir` as a real server would: the build's brotli copy (FILE.br) where the browser takes
// brotli, else its gzip copy (or gzip made here), with an ETag so that a revisit only asks;
// counts the bytes sent. `host` and `port` default to 127.0.0.1 and a free port. Resolves to
// {url, close(), stats}.
export async function servePage(pageDir, { host = '127.0.0.1', port = 0, log = null } = {}) {
  const dir = path.resolve(pageDir);
  if (!fs.existsSync(path.join(dir, 'index.html'))) throw new Error(`${dir}/index.html is missing: run make web`);
  const stats = { sent: 0, gzipSent: 0, requests: 0 };
  const gzipped = new Map();
  const server = http.createServer((req, res) => {
    stats.requests++;
    const name = new URL(req.url, 'http://127.0.0.1').pathname;
    const file = path.join(dir, name === '/' ? 'index.html' : path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      log?.(`404 ${req.url}`);
      return;
    }
    const stat = fs.statSync(file);
    const headers = {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      ETag: `"${stat.size.toString(36)}-${Math.round(stat.mtimeMs).toString(36)}"`,
      Vary: 'Accept-Encoding',
    };
    if (req.headers['if-none-match'] === headers.ETag) {
      res.writeHead(304, headers);
      res.end();
      return;
    }
    const accepts = req.headers['accept-encoding'] || '';
    let body;
    if (/\bbr\b/.test(accepts) && fs.existsSync(`${file}.br`)) {
      body = fs.readFileSync(`${file}.br`);
      headers['Content-Encoding'] = 'br';
    } else if (/\bgzip\b/.test(accepts)) {
      if (fs.existsSync(`${file}.gz`)) body = fs.readFileSync(`${file}.gz`);
      else {
        if (!gzipped.has(file)) gzipped.set(file, zlib.gzipSync(fs.readFileSync(file), { level: 9 }));
        body = gzipped.get(file);
      }
      headers['Content-Encoding'] = 'gzip';
      stats.gzipSent += body.length;
    } else {
      body = fs.readFileSync(file);
    }
    stats.sent += body.length;
    res.writeHead(200, headers);
    res.end(body);
    log?.(`200 ${req.url} ${body.length} bytes${headers['Content-Encoding'] ? ` ${headers['Content-Encoding']}` : ''}`);
  });
  await new Promise((resolve, reject) => server.listen(port, host, resolve).on('error', reject));
  return { url: `http://${host}:${server.address().port}/`, close: () => new Promise((r) => server.close(r)), stats };
}

// Chromium from $KART_CHROMIUM, else from PATH.
export function findChromium() {
  if (process.env.KART_CHROMIUM) return process.env.KART_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // next name
    }
  }
  throw new Error('no chromium on PATH: run scripts/install-deps --web, or set KART_CHROMIUM');
}

// WebGL 2 on the CPU (SwiftShader), as on a machine without a GPU. The sandbox cannot start as root.
export async function launch(userDataDir) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--autoplay-policy=user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: findChromium(), headless: true, args, userDataDir });
}

// A phone-like page: touch, landscape, the given size and pixel ratio. Every console error, page
// error and failed request is kept in page.problems.
export async function phonePage(browser, { width, height, ratio = 1 }) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: ratio, isMobile: true, hasTouch: true, isLandscape: true });
  page.problems = [];
  page.logLines = [];
  page.on('console', (m) => {
    page.logLines.push(`${m.type()}: ${m.text()}`);
    if (m.type() === 'error') page.problems.push(`console error: ${m.text()}`);
  });
  page.on('pageerror', (e) => page.problems.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => page.problems.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  page.on('response', (r) => { if (r.status() >= 400) page.problems.push(`HTTP ${r.status()}: ${r.url()}`); });
  page.touch = await page.createCDPSession();
  return page;
}

export async function ask(page, query) {
  const answer = await page.evaluate((q) => (window.Module && Module.ccall && Module.calledRun
    ? Module.ccall('kart_probe', 'string', ['string'], [q]) : '{"error":"not running"}'), query);
  return JSON.parse(answer);
}

export async function waitFor(page, what, test, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    last = await test();
    if (last) return last;
    await sleep(100);
  }
  throw new Error(`timed out after ${seconds} s waiting for ${what}`);
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function waitForScene(page, name, seconds = 20) {
  await waitFor(page, `scene ${name}`, async () => {
    const s = await ask(page, 'scene');
    return s.scene === name && !s.loading;
  }, seconds);
  await sleep(300);  // a few frames: the screen's start-up has run and its buttons are laid out
}

// The centre of a UI element in page (CSS) pixels, once it is on screen.
export async function centreOf(page, name, seconds = 10) {
  const r = await waitFor(page, `${name} on screen`, async () => {
    const a = await ask(page, `rect ${name}`);
    return a.found && a.w > 0 ? a : null;
  }, seconds);
  return page.evaluate((r) => {
    const box = Module.canvas.getBoundingClientRect();
    const sx = box.width / r.screenW, sy = box.height / r.screenH;
    return { x: box.left + (r.x + r.w / 2) * sx, y: box.top + (r.screenH - (r.y + r.h / 2)) * sy,
      w: r.w * sx, h: r.h * sy };
  }, r);
}

// Fingers: each {id, x, y}. touchStart / touchMove carry every finger on the glass.
export async function touch(page, type, fingers) {
  await page.touch.send('Input.dispatchTouchEvent', {
    type, touchPoints: fingers.map((f) => ({ x: f.x, y: f.y, id: f.id, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

export async function tap(page, name) {
  const c = await centreOf(page, name);
  await touch(page, 'touchStart', [{ id: 1, ...c }]);
  await sleep(80);
  await touch(page, 'touchEnd', []);
  await sleep(120);
  return c;
}

// Frame timing in the page: requestAnimationFrame intervals and the game's own main-thread
// milliseconds (Module.kartFrameMs), over `seconds`.
export async function measureFrames(page, seconds) {
  return page.evaluate(async (seconds) => {
    const from = Module.kartFrameCount || 0;
    const stamps = [];
    await new Promise((done) => {
      const start = performance.now();
      const tick = (t) => {
        stamps.push(t);
        if (t - start < seconds * 1000) requestAnimationFrame(tick); else done();
      };
      requestAnimationFrame(tick);
    });
    const to = Module.kartFrameCount;
    const ms = [];
    for (let n = Math.max(from, to - 1200); n < to; ++n) ms.push(Module.kartFrameMs[n % 1200]);
    const gaps = stamps.slice(1).map((t, i) => t - stamps[i]);
    const median = (a) => { const s = [...a].sort((x, y) => x - y); return s.length ? s[Math.floor(s.length / 2)] : NaN; };
    const p95 = (a) => { const s = [...a].sort((x, y) => x - y); return s.length ? s[Math.floor(s.length * 0.95)] : NaN; };
    return {
      frames: gaps.length,
      fps: 1000 / median(gaps),
      meanFps: (gaps.length * 1000) / (stamps[stamps.length - 1] - stamps[0]),
      mainMsMedian: median(ms),
      mainMsP95: p95(ms),
    };
  }, seconds);
}

// Colour spread of a PNG screenshot: a blank or one-colour frame has almost no distinct colours.
export async function pictureStats(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    let sum = 0, sum2 = 0, n = 0;
    for (let i = 0; i < d.length; i += 4 * 7) {
      colours.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | (d[i + 2] >> 3));
      const l = 0.3 * d[i] + 0.59 * d[i + 1] + 0.11 * d[i + 2];
      sum += l; sum2 += l * l; n++;
    }
    return { width: c.width, height: c.height, colours: colours.size, lumaSpread: Math.sqrt(sum2 / n - (sum / n) ** 2) };
  }, Buffer.from(png).toString('base64'));
}
