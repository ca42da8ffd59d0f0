// Finishes the built page for phones: the web app manifest and its icons (drawn here), the
// service worker that keeps this build's files for an offline start, and a brotli and a gzip copy
// of every file for servers that send them as they are (web/serve).
//   node web/package-page.mjs PAGE_DIR        (run by the web build after linking)
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const dir = path.resolve(process.argv[2] || 'build/web');
const PAGE = ['index.html', 'kart.js', 'kart.wasm', 'kart.data'];
for (const f of PAGE) {
  if (!fs.existsSync(path.join(dir, f))) {
    console.error(`package-page: ${path.join(dir, f)} is missing`);
    process.exit(1);
  }
}

// ---- icons: a kart wheel on the game's night blue, in the menu's orange ----

const CRC = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'ascii');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}
function png(width, height, rgba) {
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y) {
    raw[y * (width * 4 + 1)] = 0;
    rgba.copy(raw, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 6;  // RGBA
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

// Full-bleed, so the launcher's mask (circle or rounded square) may cut the corners: the wheel
// keeps within the middle 80%.
function icon(size) {
  const rgba = Buffer.alloc(size * size * 4);
  const BG = [0x14, 0x1a, 0x2a], TYRE = [0x22, 0x22, 0x26], RIM = [0xff, 0xa4, 0x1c], HUB = [0xff, 0xe2, 0xa8];
  const c = size / 2;
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      // 4x4 samples a pixel: smooth edges.
      const acc = [0, 0, 0];
      for (let sy = 0; sy < 4; ++sy) {
        for (let sx = 0; sx < 4; ++sx) {
          const dx = (x + (sx + 0.5) / 4 - c) / size, dy = (y + (sy + 0.5) / 4 - c) / size;
          const r = Math.hypot(dx, dy), a = Math.atan2(dy, dx);
          let col = BG;
          if (r < 0.36) col = TYRE;
          if (r < 0.25) col = RIM;
          // Five spokes between the rim and the hub.
          if (r < 0.21 && r > 0.07 && Math.abs(((a / (2 * Math.PI)) * 5 + 5.5) % 1 - 0.5) > 0.12) col = TYRE;
          if (r < 0.07) col = HUB;
          // Tread blocks round the tyre.
          if (r > 0.33 && r < 0.36 && Math.abs(((a / (2 * Math.PI)) * 16 + 16.5) % 1 - 0.5) < 0.2) col = BG;
          for (let i = 0; i < 3; ++i) acc[i] += col[i];
        }
      }
      const o = (y * size + x) * 4;
      for (let i = 0; i < 3; ++i) rgba[o + i] = Math.round(acc[i] / 16);
      rgba[o + 3] = 255;
    }
  }
  return png(size, size, rgba);
}

const ICONS = [192, 512];
for (const s of ICONS) fs.writeFileSync(path.join(dir, `icon-${s}.png`), icon(s));
// favicon.ico, which browsers ask for on pages without an icon link: one 32x32 PNG in an ICO.
{
  const image = icon(32);
  const head = Buffer.alloc(22);
  head.writeUInt16LE(0, 0);
  head.writeUInt16LE(1, 2);  // an icon
  head.writeUInt16LE(1, 4);  // one image
  head[6] = 32;
  head[7] = 32;
  head.writeUInt16LE(1, 10);  // colour planes
  head.writeUInt16LE(32, 12);  // bits per pixel
  head.writeUInt32LE(image.length, 14);
  head.writeUInt32LE(22, 18);
  fs.writeFileSync(path.join(dir, 'favicon.ico'), Buffer.concat([head, image]));
}

const manifest = {
  name: '卡丁车大赛 Kart',
  short_name: 'Kart',
  lang: 'zh',
  start_url: './',
  scope: './',
  display: 'fullscreen',
  orientation: 'landscape',
  background_color: '#141a2a',
  theme_color: '#141a2a',
  icons: ICONS.map((s) => ({ src: `icon-${s}.png`, sizes: `${s}x${s}`, type: 'image/png', purpose: 'any maskable' })),
};
fs.writeFileSync(path.join(dir, 'manifest.webmanifest'), `${JSON.stringify(manifest, null, 2)}\n`);

// ---- the service worker: this build's files under a cache named by their contents ----

const CACHED = [...PAGE, 'manifest.webmanifest', ...ICONS.map((s) => `icon-${s}.png`)];
const hash = crypto.createHash('sha256');
for (const f of CACHED) hash.update(fs.readFileSync(path.join(dir, f)));
const version = hash.digest('hex').slice(0, 16);
const worker = `// Made by web/package-page.mjs for one build: its files, cached under a name of their own, so
// that a second visit starts with no network and a new build replaces the old files whole.
const CACHE = 'kart-${version}';
const FILES = ${JSON.stringify(['./', ...CACHED])};

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('kart-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The page's own files from the cache (any ?level=3 address is the page), the rest from the net.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
`;
fs.writeFileSync(path.join(dir, 'sw.js'), worker);

// ---- compressed copies ----

for (const f of fs.readdirSync(dir)) {
  if (/\.(br|gz|png|ico)$/.test(f)) continue;
  const body = fs.readFileSync(path.join(dir, f));
  fs.writeFileSync(path.join(dir, `${f}.br`), zlib.brotliCompressSync(body, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length },
  }));
  fs.writeFileSync(path.join(dir, `${f}.gz`), zlib.gzipSync(body, { level: 9 }));
}
console.log(`package-page: manifest, icons, service worker (cache kart-${version}) and compressed copies in ${dir}`);
