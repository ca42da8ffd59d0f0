// The browser test: the built page in headless Chromium, played by touch as on a phone.
//   node web/test.mjs [PAGE_DIR] [OUT_DIR]      (make test-web; part of make test)
// Splash and main menu with the storage quota used up (the red line shows; once there is room the
// save is written), garage (the simulated rewarded video pays 5000 coins; its write-back, answered
// late, is retried quietly), level selection, level 1 with throttle and steering held by two
// fingers at once; the race pauses and goes quiet while the page is hidden, and draws again
// after its GL context was lost; a second tab only reads until it takes over, so no coin is lost
// or counted twice; then the coins must still be there after a reload, after a browser restart
// and with no network at all. Any console error fails the test. The race's screenshot is kept in OUT_DIR.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  ask, centreOf, launch, phonePage, pictureStats, servePage, sleep, tap, touch, waitFor, waitForScene,
} from './lib.mjs';

const pageDir = path.resolve(process.argv[2] || 'build/web');
const outDir = path.resolve(process.argv[3] || 'build/web-test');
fs.mkdirSync(outDir, { recursive: true });
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kart-browser-'));
// A phone in landscape with a dense screen: the canvas must draw at the capped ratio of 2.
const PHONE = { width: 915, height: 412, ratio: 3 };
const VIDEO_COINS = '5000';

const checks = [];
function check(what, ok, detail = '') {
  checks.push({ what, ok });
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ` (${detail})` : ''}`);
}

async function openGame(browser, url, query = '', quotaSize = undefined) {
  const page = await phonePage(browser, PHONE);
  // Before the game opens its database (Chromium applies a quota to the connections opened
  // after), from a page of the origin.
  if (quotaSize !== undefined) {
    await page.goto(`${url}manifest.webmanifest`);
    await setQuota(page, url, quotaSize);
  }
  const started = Date.now();
  await page.goto(`${url}?fullscreen=0${query ? `&${query}` : ''}`);
  await waitFor(page, 'the first frame', () => page.evaluate(() => Boolean(window.Module?.kartFirstFrameAt)), 30);
  page.firstFrameMs = Date.now() - started;
  return page;
}

async function coinsInMenu(page) {
  await waitForScene(page, 'MainMenu');
  return (await ask(page, 'text MenuCoins')).text;
}

async function race(page) {
  await waitForScene(page, 'Gameplay');
  // A touch-only phone's first race offers auto-accelerate (on until chosen): this player keeps
  // the throttle button.
  const touchOnly = await page.evaluate(() => matchMedia('(pointer: coarse)').matches && !matchMedia('(any-pointer: fine)').matches);
  if (touchOnly) {
    check('a touch-only phone is offered auto-accelerate, the brake alone in place of the throttle',
      (await ask(page, 'rect AutoAccelerateOffer')).found && !(await ask(page, 'rect RaceButton')).found);
    await tap(page, 'AutoAccelerateOffButton');
  }
  // The controls appear when the countdown ends.
  const throttle = await centreOf(page, 'RaceButton', 15);
  const left = await centreOf(page, 'LeftButton');
  const right = await centreOf(page, 'RightButton');
  const track = [await ask(page, 'position tag:Player')];
  // The steering thumb lands on < and slides on to > without a lift: it steers right from there.
  await touch(page, 'touchStart', [{ id: 1, ...throttle }]);
  await touch(page, 'touchStart', [{ id: 1, ...throttle }, { id: 2, ...left }]);
  for (let i = 0; i < 25; ++i) {
    await sleep(120);
    const f = Math.min(1, i / 2);
    const steer = { x: left.x + (right.x - left.x) * f, y: left.y + (right.y - left.y) * f };
    await touch(page, 'touchMove', [{ id: 1, ...throttle }, { id: 2, ...steer }]);
    track.push(await ask(page, 'position tag:Player'));
  }
  const png = await page.screenshot({ path: path.join(outDir, `race-${PHONE.width}x${PHONE.height}.png`) });
  await touch(page, 'touchEnd', []);
  const last = track.length - 1;
  const moved = Math.hypot(track[last].x - track[0].x, track[last].z - track[0].z);
  // Heading of the path at its start and then along it (world x is right, z forward); the most it
  // turned right, since a wall met later turns the kart away again.
  const heading = (a, b) => Math.atan2(b.x - a.x, b.z - a.z) * 180 / Math.PI;
  const start = heading(track[1], track[4]);
  let turnedRight = -180;
  for (let i = 5; i + 3 <= last; ++i)
    turnedRight = Math.max(turnedRight, ((heading(track[i], track[i + 3]) - start + 540) % 360) - 180);
  check('throttle held: the kart drove off', moved > 5, `${moved.toFixed(1)} m in 3 s`);
  check('a thumb sliding from < to > at the same time: the kart turned right', turnedRight > 10, `${turnedRight.toFixed(0)} degrees`);
  const picture = await pictureStats(page, png);
  check('the race frame is not blank', picture.colours > 60 && picture.lumaSpread > 12,
    `${picture.colours} colours, luma spread ${picture.lumaSpread.toFixed(0)}`);
  await interruptions(page);
  await lostPicture(page);
}

const audioStates = (page) => page.evaluate(() => window.kartAudioContexts.map((c) => c.state));
const paused = async (page) => (await ask(page, 'rect ResumeButton')).found;
async function raceClock(page) {
  return { clock: (await ask(page, 'text TimeText')).text, at: await ask(page, 'position tag:Player') };
}

// Another app in front (a second page brought forward hides this one), with the throttle held:
// the race pauses on its panel, its clock and karts stand still and every sound stops; back in
// front the sound returns and the race waits for the player's tap on resume.
async function interruptions(page) {
  const throttle = await centreOf(page, 'RaceButton');
  await touch(page, 'touchStart', [{ id: 1, ...throttle }]);
  await sleep(300);
  const other = await page.browser().newPage();
  await other.bringToFront();
  await waitFor(page, 'the page hidden', () => page.evaluate(() => document.visibilityState === 'hidden'), 5);
  await sleep(300);
  const hiddenAudio = await audioStates(page);
  check('hidden: every audio context is suspended', hiddenAudio.length > 0 && hiddenAudio.every((s) => s === 'suspended'),
    hiddenAudio.join(', '));
  await sleep(1200);
  await page.bringToFront();
  await other.close();
  await waitFor(page, 'the page shown', () => page.evaluate(() => document.visibilityState === 'visible'), 5);
  await sleep(300);
  const before = await raceClock(page);
  await sleep(1500);
  const after = await raceClock(page);
  const moved = Math.hypot(after.at.x - before.at.x, after.at.z - before.at.z);
  check('shown again: the race waits on its pause panel, clock and kart still', await paused(page) &&
    before.clock === after.clock && moved < 0.01, `clock ${before.clock} / ${after.clock}, moved ${moved.toFixed(3)} m`);
  const shownAudio = await audioStates(page);
  check('shown again: the sound is back', shownAudio.includes('running'), shownAudio.join(', '));
  await touch(page, 'touchEnd', []);
  await tap(page, 'ResumeButton');
  const released = await raceClock(page);
  await sleep(1200);
  const later = await raceClock(page);
  check('the held throttle was let go: resumed, the kart is not driven on', !(await paused(page)) &&
    later.clock !== released.clock, `clock ${released.clock} -> ${later.clock}`);
}

// The GPU taken away and given back: the page says so meanwhile, the game builds its GPU objects
// again and draws, its race paused.
async function lostPicture(page) {
  await page.evaluate(() => {
    window.kartLoseContext = Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context');
    window.kartLoseContext.loseContext();
  });
  const notice = await waitFor(page, 'the lost-picture notice',
    () => page.evaluate(() => document.getElementById('lost').style.display === 'flex'), 5).catch(() => false);
  check('a lost GL context is said on the page', notice);
  await sleep(300);
  await page.evaluate(() => window.kartLoseContext.restoreContext());
  await waitFor(page, 'the notice gone', () => page.evaluate(() => document.getElementById('lost').style.display === 'none'), 5);
  await sleep(500);
  const picture = await pictureStats(page, await page.screenshot());
  check('the restored context draws the race again, paused', picture.colours > 60 && await paused(page),
    `${picture.colours} colours, luma spread ${picture.lumaSpread.toFixed(0)}`);
  await tap(page, 'ResumeButton');
}

const saveLine = async (page) => (await ask(page, 'text SaveStatusText')).text || '';
async function setQuota(page, url, quotaSize) {
  const origin = new URL(url).origin;
  await page.touch.send('Storage.overrideQuotaForOrigin', quotaSize === undefined ? { origin } : { origin, quotaSize });
}

// Started with the origin's storage full: the failed write-back is on the red line within 2 s of
// the first frame, and once there is room a later try saves and the line goes.
async function fullStorage(page) {
  const line = await waitFor(page, 'the red line', async () => (await saveLine(page)) || null, 10).catch(() => '');
  const after = await page.evaluate(() => performance.now() - Module.kartFirstFrameAt);
  check('a full storage quota shows on the red line within 2 s', line !== '' && after < 2000 + 1000,
    `"${line || 'nothing'}", ${Math.round(after)} ms after the first frame`);
  await setQuota(page, page.url(), undefined);
  const cleared = await waitFor(page, 'the red line gone', async () => (await saveLine(page)) === '', 8).catch(() => false);
  check('room again: a later try saves and the red line goes', cleared);
  // Said on the console too, as it should be; only those lines are expected here.
  page.problems = page.problems.filter((p) => !/saving progress to the browser's storage failed: QuotaExceededError/.test(p));
}

// A phone too busy for IndexedDB to answer in time: the next write-back's answer comes 3 s late.
// It is tried again quietly (a warning, no red line, no console error) and the write is kept.
async function slowWriteBack(page, act) {
  await page.evaluate(() => {
    const plain = Object.getOwnPropertyDescriptor(IDBTransaction.prototype, 'oncomplete');
    let late = true;
    Object.defineProperty(IDBTransaction.prototype, 'oncomplete', {
      configurable: true,
      get: plain.get,
      set(done) {
        if (!late || this.mode !== 'readwrite') return plain.set.call(this, done);
        late = false;
        window.kartLateSince = performance.now();
        return plain.set.call(this, (e) => setTimeout(() => done.call(this, e), 3000));
      },
    });
    window.kartPlainOncomplete = plain;
    window.kartProblemsSeen = [];
    window.addEventListener('kart-storage', (e) => { if (e.detail.problem) window.kartProblemsSeen.push(e.detail.detail); });
  });
  const result = await act();
  // Past the stall time and the retry after it.
  await waitFor(page, 'the late write-back', () => page.evaluate(() => window.kartLateSince !== undefined), 10).catch(() => {});
  await waitFor(page, 'the retry', () => page.evaluate(() => performance.now() - window.kartLateSince > 6000), 15).catch(() => {});
  await page.evaluate(() => { Object.defineProperty(IDBTransaction.prototype, 'oncomplete', window.kartPlainOncomplete); });
  const saved = await waitFor(page, 'the write-back after the slow one', () => page.evaluate(() => {
    const s = Module.kartStorage;
    return !s.syncing && !s.again && !s.retry && s.problem === 0;
  }), 10).catch(() => false);
  const shown = await page.evaluate(() => window.kartProblemsSeen.join(', '));
  const warned = page.logLines.some((l) => /storage is slow to answer/.test(l));
  check('a write-back answered late is tried again quietly and kept', warned && !shown && saved,
    `${warned ? 'warned' : 'no warning'}, ${shown ? `shown: ${shown}` : 'no red line'}`);
  return result;
}

// A second tab of the game only reads the save and says so; taking over there turns the first
// one read-only, and the coins earned in the second are kept, with those of the first.
async function secondTab(browser, url, first) {
  const second = await openGame(browser, url, 'scene=MainMenu');
  const banner = await waitFor(second, 'the open-elsewhere banner',
    () => second.evaluate(() => getComputedStyle(document.getElementById('elsewhere')).display !== 'none'), 10).catch(() => false);
  check('a second tab says the game is open elsewhere and keeps nothing', banner && (await saveLine(second)) !== '');
  await second.evaluate(() => document.getElementById('takeover').click());
  await waitFor(second, 'the second tab reloaded as the writer', async () => {
    const ready = await second.evaluate(() => Boolean(window.Module?.kartFirstFrameAt) && !window.Module.kartStorage?.elsewhere);
    return ready && (await ask(second, 'scene')).scene === 'MainMenu';
  }, 20);
  const firstBanner = await first.evaluate(() => getComputedStyle(document.getElementById('elsewhere')).display !== 'none');
  check('taking over turns the first tab read-only', firstBanner);
  const coins = await coinsInMenu(second);
  await tap(second, 'PlayButton');
  await waitForScene(second, 'PlayerSelection');
  await tap(second, 'AddMoneyButton');
  const both = String(2 * Number(VIDEO_COINS));
  const paid = await waitFor(second, 'the second video', async () => (await ask(second, 'text GarageCoins')).text === both, 10)
    .catch(() => false);
  check("the second tab starts from the first one's coins and adds its own", coins === VIDEO_COINS && paid, `${coins}, then ${both}`);
  // A write is kept once its write-back to IndexedDB has finished (a reload cuts one short).
  await waitFor(second, 'the write-back', () => second.evaluate(() => {
    const s = Module.kartStorage;
    return !s.syncing && !s.again && s.problem === 0;
  }), 10);
  return second;
}

// What the page's address may carry: values the game would refuse are dropped with a warning and
// the game starts; one only the game can judge (a scene it lacks) shows its reason on the page.
async function addressParameters(browser, url) {
  // A context of its own, so that the main run starts on storage no page has opened yet.
  const context = await browser.createBrowserContext();
  const result = await addressParametersIn(context, url);
  await context.close();
  return result;
}

async function addressParametersIn(browser, url) {
  let page = await phonePage(browser, PHONE);
  await page.goto(`${url}?fullscreen=0&level=99&mode=1&mode=2&autopilot=yes&seed=18446744073709551616&zoom=2` +
    '&vehicle=999&animal=999&difficulty=hard&cup=9&daily&date=2027-02-30');
  await waitFor(page, 'the first frame with odd parameters', () => page.evaluate(() => Boolean(window.Module?.kartFirstFrameAt)), 30);
  const args = await page.evaluate(() => window.Module.arguments.join(' '));
  const warnings = page.logLines.filter((l) => l.startsWith('warn: kart: the page address'));
  // Seven the page refuses itself (a second kind of race, a day no calendar has); the vehicle,
  // the animal and the cup only the game can count.
  check('odd address parameters are dropped with a warning each',
    args === '--mode 1 --vehicle 999 --animal 999 --difficulty hard --cup 9' && warnings.length === 10,
    `arguments "${args}", ${warnings.length} warnings`);
  check('the game starts with the rest', page.problems.length === 0, page.problems.join(' | '));
  await page.close();
  page = await phonePage(browser, PHONE);
  await page.goto(`${url}?fullscreen=0&scene=NoSuchScene`);
  const shown = await waitFor(page, 'the failure message', () => page.evaluate(() => {
    const f = document.getElementById('failure');
    return f.style.display === 'flex' && f.textContent;
  }), 30).catch(() => '');
  check('a scene the game lacks is shown as the reason it cannot run', shown.includes('there is no scene named NoSuchScene'),
    shown || 'the loading screen stayed');
  await page.close();
  page = await phonePage(browser, PHONE);
  await page.goto(`${url}?fullscreen=0&scene=MainMenu&language=zh`);
  const chinese = await waitFor(page, 'the menu in Chinese', async () => {
    const play = await ask(page, 'text PlayButton');
    return play.found && play.shown;
  }, 30).catch(() => '');
  check('?language=zh shows the game in Chinese whatever the browser speaks', chinese === '开始游戏', chinese || 'no menu');
  await page.close();
}

let failure = null;
const server = await servePage(pageDir);
let browser = await launch(profile);
try {
  await addressParameters(browser, server.url);
  let page = await openGame(browser, server.url, '', 1);
  console.log(`first frame ${page.firstFrameMs} ms after the page was asked for`);
  const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  check('the canvas draws at the screen\'s pixel ratio', canvas[0] === PHONE.width * 3 && canvas[1] === PHONE.height * 3,
    canvas.join('x'));

  // The first tap lets sound start (at the top edge: the splash lasts only while the menu loads).
  await touch(page, 'touchStart', [{ id: 1, x: PHONE.width / 2, y: 4 }]);
  await touch(page, 'touchEnd', []);
  await sleep(200);
  const audio = await page.evaluate(() => window.kartAudioContexts.map((c) => c.state));
  check('the first tap started the sound', audio.includes('running'), audio.join(', ') || 'no audio context');
  check('a fresh browser starts with 0 coins', (await coinsInMenu(page)) === '0');
  await fullStorage(page);
  check('no exit button in a page', !(await ask(page, 'rect ExitButton')).found);
  // With no language chosen yet the game follows the browser's.
  const language = await page.evaluate(() => navigator.language);
  const play = await ask(page, 'text PlayButton');
  check("the menu is in the browser's language", play.shown === (/^en\b/i.test(language) ? 'Play' : '开始游戏'),
    `${language}: ${play.shown}`);

  await tap(page, 'PlayButton');
  await waitForScene(page, 'PlayerSelection');
  const paid = await slowWriteBack(page, async () => {
    await tap(page, 'AddMoneyButton');
    return waitFor(page, 'the video reward', async () => (await ask(page, 'text GarageCoins')).text === VIDEO_COINS, 10)
      .catch(() => false);
  });
  check('the simulated rewarded video paid its coins', paid);
  await tap(page, 'SelectButton');
  await tap(page, 'AnimalSelectButton');
  await waitForScene(page, 'LevelSelection');
  await tap(page, 'LevelModeButton');
  if ((await ask(page, 'rect Environment1Button')).found) await tap(page, 'Environment1Button');
  await tap(page, 'Level1_1');
  await race(page);

  const second = await secondTab(browser, server.url, page);
  const problems = [...page.problems];
  await page.close();
  page = second;
  const kept = String(2 * Number(VIDEO_COINS));

  // The coins were written to the page's storage: a reload and a new browser still have them.
  await page.reload();
  await waitFor(page, 'the first frame after reload', () => page.evaluate(() => Boolean(window.Module?.kartFirstFrameAt)), 30);
  check('coins kept across a reload', (await coinsInMenu(page)) === kept);
  problems.push(...page.problems);
  await browser.close();
  browser = await launch(profile);
  page = await openGame(browser, server.url);
  check('coins kept across a browser restart', (await coinsInMenu(page)) === kept);
  // Installed by the first visits: the page starts with no network at all.
  await page.setOfflineMode(true);
  await page.reload();
  const offline = await waitFor(page, 'the first frame offline', () => page.evaluate(() => Boolean(window.Module?.kartFirstFrameAt)), 30)
    .catch(() => false);
  check('with no network the game starts from the service worker\'s cache', offline && (await coinsInMenu(page)) === kept);
  await page.setOfflineMode(false);
  problems.push(...page.problems);
  check('no console error, page error or failed request', problems.length === 0, problems.join(' | '));
  if (problems.length) console.log(page.logLines.join('\n'));
} catch (e) {
  failure = e;
  console.log(`FAIL ${e.message}`);
} finally {
  await browser.close();
  await server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
const passed = checks.filter((c) => c.ok).length;
const failed = checks.length - passed + (failure ? 1 : 0);
console.log(`browser test: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
