// The browser test: the built page in headless Chromium, played by touch as on a phone.
//   node web/test.mjs [PAGE_DIR] [OUT_DIR]      (make test-web; part of make test)
// Splash, main menu, garage (the simulated rewarded video pays 5000 coins), level selection,
// level 1 with throttle and steering held by two fingers at once; then the coins must still be
// there after a reload and after a browser restart. Any console error fails the test. The race's
// screenshot is kept in OUT_DIR.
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

async function openGame(browser, url) {
  const page = await phonePage(browser, PHONE);
  const started = Date.now();
  await page.goto(`${url}?fullscreen=0`);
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
  // The controls appear when the countdown ends.
  const throttle = await centreOf(page, 'RaceButton', 15);
  const steer = await centreOf(page, 'RightButton');
  const track = [await ask(page, 'position tag:Player')];
  await touch(page, 'touchStart', [{ id: 1, ...throttle }]);
  await touch(page, 'touchStart', [{ id: 1, ...throttle }, { id: 2, ...steer }]);
  for (let i = 0; i < 25; ++i) {
    await sleep(120);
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
  check('steering held at the same time: the kart turned right', turnedRight > 10, `${turnedRight.toFixed(0)} degrees`);
  const picture = await pictureStats(page, png);
  check('the race frame is not blank', picture.colours > 60 && picture.lumaSpread > 12,
    `${picture.colours} colours, luma spread ${picture.lumaSpread.toFixed(0)}`);
}

// What the page's address may carry: values the game would refuse are dropped with a warning and
// the game starts; one only the game can judge (a scene it lacks) shows its reason on the page.
async function addressParameters(browser, url) {
  let page = await phonePage(browser, PHONE);
  await page.goto(`${url}?fullscreen=0&level=99&mode=1&mode=2&autopilot=yes&seed=18446744073709551616&zoom=2`);
  await waitFor(page, 'the first frame with odd parameters', () => page.evaluate(() => Boolean(window.Module?.kartFirstFrameAt)), 30);
  const args = await page.evaluate(() => window.Module.arguments.join(' '));
  const warnings = page.logLines.filter((l) => l.startsWith('warn: kart: the page address'));
  check('odd address parameters are dropped with a warning each', args === '--mode 1' && warnings.length === 5,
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
  let page = await openGame(browser, server.url);
  console.log(`first frame ${page.firstFrameMs} ms after the page was asked for`);
  const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  check('the canvas draws at the capped pixel ratio', canvas[0] === PHONE.width * 2 && canvas[1] === PHONE.height * 2,
    canvas.join('x'));

  // The splash: the first tap also lets sound start.
  await touch(page, 'touchStart', [{ id: 1, x: PHONE.width / 2, y: PHONE.height / 2 }]);
  await touch(page, 'touchEnd', []);
  await sleep(200);
  const audio = await page.evaluate(() => window.kartAudioContexts.map((c) => c.state));
  check('the first tap started the sound', audio.includes('running'), audio.join(', ') || 'no audio context');
  check('a fresh browser starts with 0 coins', (await coinsInMenu(page)) === '0');
  check('no exit button in a page', !(await ask(page, 'rect ExitButton')).found);
  // With no language chosen yet the game follows the browser's.
  const language = await page.evaluate(() => navigator.language);
  const play = await ask(page, 'text PlayButton');
  check("the menu is in the browser's language", play.shown === (/^en\b/i.test(language) ? 'Play' : '开始游戏'),
    `${language}: ${play.shown}`);

  await tap(page, 'PlayButton');
  await waitForScene(page, 'PlayerSelection');
  await tap(page, 'AddMoneyButton');
  const paid = await waitFor(page, 'the video reward', async () => (await ask(page, 'text GarageCoins')).text === VIDEO_COINS, 10)
    .catch(() => false);
  check('the simulated rewarded video paid its coins', paid);
  await tap(page, 'SelectButton');
  await tap(page, 'AnimalSelectButton');
  await waitForScene(page, 'LevelSelection');
  await tap(page, 'LevelModeButton');
  if ((await ask(page, 'rect Environment1Button')).found) await tap(page, 'Environment1Button');
  await tap(page, 'Level1_1');
  await race(page);

  // The coins were written to the page's storage: a reload and a new browser still have them.
  await page.reload();
  await waitFor(page, 'the first frame after reload', () => page.evaluate(() => Boolean(window.Module?.kartFirstFrameAt)), 30);
  check('coins kept across a reload', (await coinsInMenu(page)) === VIDEO_COINS);
  const problems = [...page.problems];
  await browser.close();
  browser = await launch(profile);
  page = await openGame(browser, server.url);
  check('coins kept across a browser restart', (await coinsInMenu(page)) === VIDEO_COINS);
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
