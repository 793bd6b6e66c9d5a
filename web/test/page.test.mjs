// The web build in a phone-sized headless Chromium (Debian's, driven by puppeteer-core): the page
// loads from 127.0.0.1, a finger taps the welcome card away and drags the hole, the canvas is read
// back (a picture, the HUD at the top and bottom), the in-page bot wins level 0, and after a
// reload the saved progress is there. Writes phone screenshots and a line of measurements.
//
//   PITMAW_SITE=build/web/site PITMAW_SHOTS=build/web/shots node --test web/test
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {mkdirSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';
import {serve} from '../serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.env.PITMAW_SITE || join(here, '../../build/web/site'));
const shots = resolve(process.env.PITMAW_SHOTS || join(here, '../../build/web/shots'));
const chromium = process.env.PITMAW_CHROMIUM || '/usr/bin/chromium';
// A phone held upright: 390 x 844 CSS pixels at 3 device pixels each.
const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false};
const second = 1000;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits until `condition` (run in the page) holds; fails with `what` after `ms`.
async function until(page, what, condition, arg, ms = 60 * second) {
  try {
    await page.waitForFunction(condition, {timeout: ms, polling: 100}, arg);
  } catch (error) {
    const lines = await page.evaluate(() => (window.pitmaw ? window.pitmaw.lines.slice(-15) : [])).catch(() => []);
    throw new Error(`timed out after ${ms} ms waiting for ${what}; the game's last lines:\n${lines.join('\n')}`);
  }
}

const probe = (page, name) => page.evaluate((n) => window.pitmaw.probe(n), name);
const capture = (page, step = 3) => page.evaluate((s) => window.pitmaw.capture(s), step);

// The mean colour and the number of distinct (coarsened) colours of a part of a capture, given
// in 0..1 of the frame from the top left.
function region(frame, [left, top, right, bottom]) {
  const x0 = Math.floor(left * frame.width), x1 = Math.ceil(right * frame.width);
  const y0 = Math.floor(top * frame.height), y1 = Math.ceil(bottom * frame.height);
  const sum = [0, 0, 0];
  const colours = new Set();
  let n = 0;
  for (let y = Math.max(0, y0); y < Math.min(frame.height, y1); y++) {
    for (let x = Math.max(0, x0); x < Math.min(frame.width, x1); x++) {
      const i = (y * frame.width + x) * 4;
      const [r, g, b] = [frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]];
      sum[0] += r; sum[1] += g; sum[2] += b;
      colours.add(((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
      n++;
    }
  }
  return {mean: sum.map((v) => v / Math.max(1, n)), colours: colours.size, pixels: n};
}

const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
const centre = (rect) => [(rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2];

async function open(browser, query = '') {
  const page = await browser.newPage();
  await page.emulate({viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile Safari/537.36'});
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  page.problems = problems;
  await page.goto(browser.url + query);
  await until(page, 'the first frame', () => window.pitmaw && window.pitmaw.firstFrame !== null);
  return page;
}

// A finger on the canvas at (x, y) in 0..1 of it, from the top left, in CSS pixels of the page.
async function at(page, [x, y]) {
  const box = await (await page.$('#canvas')).boundingBox();
  return [box.x + x * box.width, box.y + y * box.height];
}

// The frames drawn since frame `from` (at most the page's last 600): the milliseconds between
// frames and of game work in each, their mean and median.
async function frameTimes(page, from) {
  return page.evaluate((first) => {
    const p = window.pitmaw, start = Math.max(first, p.frames - 600, 1);
    const work = [], gap = [];
    for (let i = start; i < p.frames; i++) {
      work.push(p.frameWork[i % 600]);
      gap.push(p.frameGap[i % 600]);
    }
    const stats = (v) => ({
      mean: +(v.reduce((a, b) => a + b, 0) / Math.max(1, v.length)).toFixed(1),
      median: +(v.sort((a, b) => a - b)[Math.floor(v.length / 2)] || 0).toFixed(1),
    });
    return {work: stats(work), gap: stats(gap), n: work.length};
  }, from);
}

test('the game plays on a phone in the browser and keeps its progress', {timeout: 10 * 60 * second}, async (t) => {
  mkdirSync(shots, {recursive: true});
  const server = await serve({dir: site, host: '127.0.0.1', port: 0});
  const profile = mkdtempSync(join(tmpdir(), 'pitmaw-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: [
      ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
      '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist',
      '--autoplay-policy=user-gesture-required',
    ],
  });
  browser.url = `http://127.0.0.1:${server.address().port}/`;
  const measures = {};
  t.after(async () => {
    await browser.close();
    server.close();
    rmSync(profile, {recursive: true, force: true});
  });

  // --- A first visit: the welcome card, a tap, a drag.
  const page = await open(browser);
  measures.firstFrameMs = Math.round(await page.evaluate(() => window.pitmaw.firstFrame));
  await until(page, 'the welcome card', () => {
    const ok = window.pitmaw.probe('FirstTutorialOkButton');
    return ok.shown && ok.rect;
  });
  await sleep(1.5 * second);  // the card's entrance settles
  await page.screenshot({path: join(shots, 'phone-welcome.png')});
  const card = await probe(page, 'Card');
  const welcome = await capture(page);
  assert.ok(region(welcome, [0, 0, 1, 1]).colours > 40, 'the first frame is a picture, not one flat colour');
  // The card's navy body (#22304D), in its margin left of the moving demonstration.
  const cardBody = region(welcome, [card.rect[0] + 0.015, 0.5 * (card.rect[1] + card.rect[3]) - 0.02,
                                    card.rect[0] + 0.035, 0.5 * (card.rect[1] + card.rect[3]) + 0.02]);
  assert.ok(distance(cardBody.mean, [0x22, 0x30, 0x4d]) < 40, `the welcome card is drawn (${cardBody.mean})`);

  const ok = await probe(page, 'FirstTutorialOkButton');
  await page.touchscreen.tap(...(await at(page, centre(ok.rect))));
  await until(page, 'the welcome card to go', () => !window.pitmaw.probe('FirstTutorialCanvas').shown, undefined,
              10 * second);

  const before = await probe(page, 'FirstTutorialOkButton');
  const start = await at(page, [0.5, 0.72]);
  await page.touchscreen.touchStart(...start);
  for (let i = 1; i <= 20; i++) {
    await page.touchscreen.touchMove(start[0], start[1] - i * 4);  // up the screen: forward
    await sleep(50);
  }
  // Read while the finger still holds, short of swallowing the whole of level 0 (which ends it).
  await sleep(0.3 * second);
  const during = await probe(page, 'ProgressBar');
  const steering = await capture(page);
  await page.screenshot({path: join(shots, 'phone-steering.png')});
  await page.touchscreen.touchEnd();
  assert.ok(during.started, `the touch started play (${JSON.stringify(during)}; ${await page.evaluate(() => window.pitmaw.lines.slice(-8).join(' | '))})`);
  const moved = Math.hypot(during.hole[0] - before.hole[0], during.hole[2] - before.hole[2]);
  assert.ok(moved > 1 && during.hole[2] > before.hole[2], `the drag moved the hole forward (${before.hole} -> ${during.hole})`);

  // The HUD: the power bar at the top, the weapon tiles at the bottom, both drawn.
  const bar = during.rect;
  const tiles = (await probe(page, 'WeaponsPanel')).rect;
  assert.ok(during.shown && bar[3] < 0.35, `the power bar sits in the top third (${bar})`);
  assert.ok(tiles[1] > 0.75, `the weapon tiles sit at the bottom (${tiles})`);
  const barPixels = region(steering, bar);
  const belowBar = region(steering, [bar[0], bar[3] + 0.02, bar[2], bar[3] + 0.02 + (bar[3] - bar[1])]);
  assert.ok(barPixels.colours > 3 && distance(barPixels.mean, belowBar.mean) > 8,
            `the power bar is drawn where it stands (${barPixels.mean} against ${belowBar.mean} below it)`);

  // A frame time early in level 0: the median of the last second's frames.
  const frames = await frameTimes(page, Math.max(1, (await page.evaluate(() => window.pitmaw.frames)) - 60));
  measures.level0WorkMs = frames.work.median;
  measures.level0FrameMs = frames.gap.median;
  await until(page, 'the saves to reach the database', () => window.pitmaw.savesSettled() && Module.pitmawSaveCopies() > 0);
  await page.close();

  // --- The in-page bot wins level 0; its attempt line is the native one's.
  const botPage = await open(browser, '?bot=1&attempts=1&seed=7');
  // Its end screen, caught once the reward multiplier is up (the bot answers it within seconds).
  await until(botPage, 'the end screen\'s reward multiplier', () => window.pitmaw.probe('RewardMultiplier').shown,
              undefined, 5 * 60 * second);
  await botPage.screenshot({path: join(shots, 'phone-end.png')});
  assert.equal((await probe(botPage, 'WinScreen')).shown, true, 'a won level 0 ends on the win screen');
  await until(botPage, 'the bot to finish its attempt', () => window.pitmaw.ended !== null, undefined, 5 * 60 * second);
  const botLines = await botPage.evaluate(() => window.pitmaw.lines.filter((l) => l.startsWith('attempt ')));
  assert.equal(await botPage.evaluate(() => window.pitmaw.ended), 0, 'the bot ended its run cleanly');
  assert.equal(botLines.length, 1);
  assert.match(botLines[0], /^attempt 1: level 0 \(level0\) power [\d.]+\/\d+ win/);
  await until(botPage, 'the saves to reach the database', () => window.pitmaw.savesSettled());
  await botPage.close();

  // --- A reload: level 1, the welcome card gone; a page hidden pauses and shows again.
  const again = await open(browser);
  await until(again, 'the level label', () => window.pitmaw.probe('LevelNumber').text === '1', undefined, 30 * second);
  await sleep(1.5 * second);
  assert.equal((await probe(again, 'FirstTutorialCanvas')).shown, false, 'no welcome card once level 0 is won');
  await again.screenshot({path: join(shots, 'phone-level1-home.png')});
  const home = await capture(again);
  assert.ok(region(home, [0, 0, 1, 1]).colours > 40, 'the home screen is drawn');
  measures.reloadFirstFrameMs = Math.round(await again.evaluate(() => window.pitmaw.firstFrame));

  // Hidden, the game pauses and its sound stops; shown again, both go on.
  const hide = (hidden) => again.evaluate((h) => {
    Object.defineProperty(document, 'hidden', {value: h, configurable: true});
    Object.defineProperty(document, 'visibilityState', {value: h ? 'hidden' : 'visible', configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await hide(true);
  assert.equal((await probe(again, 'LevelNumber')).paused, true, 'a hidden page pauses the game');
  assert.equal(await again.evaluate(() => Module.pitmawAudioSuspended), true, 'a hidden page stops the sound');
  await hide(false);
  assert.equal((await probe(again, 'LevelNumber')).paused, false, 'shown again, the game goes on');
  assert.equal(await again.evaluate(() => Module.pitmawAudioSuspended), false, 'shown again, the sound goes on');
  // Level 1 in play: a finger steers in a loop for four seconds; the frames of those seconds give
  // the mid-level frame time. The free upgrades are shown to a new player first (their shade takes
  // every other tap): the finger buys the one under the hand until the shade goes. Play starts on
  // open ground above the upgrades.
  for (let round = 0; round < 4 && (await probe(again, 'OnboardingOverlayPanel')).shown; round++) {
    const hand = centre((await probe(again, 'OnboardingHand')).rect);
    for (const name of ['SizeUpgrade', 'TimeUpgrade', 'PowerUpgrade']) {
      const track = (await probe(again, name)).rect;
      if (track && hand[0] >= track[0] && hand[0] <= track[2]) {
        await again.touchscreen.tap(...(await at(again, centre(track))));
        break;
      }
    }
    await sleep(second);
  }
  assert.equal((await probe(again, 'OnboardingOverlayPanel')).shown, false,
               `the upgrades' shade goes once the hand's upgrades are bought (${JSON.stringify(await probe(again, 'OnboardingHand'))})`);
  const middle = await at(again, [0.5, 0.42]);
  await again.touchscreen.touchStart(...middle);
  await sleep(0.5 * second);
  const firstPlayFrame = await again.evaluate(() => window.pitmaw.frames);
  // Each move waits for a frame of the page, so the loop runs by the clock.
  for (const begun = Date.now(); Date.now() - begun < 4 * second;) {
    const turn = (2 * Math.PI * (Date.now() - begun)) / (2 * second);
    await again.touchscreen.touchMove(middle[0] + 40 * Math.sin(turn), middle[1] - 40 * Math.cos(turn));
    await sleep(20);
  }
  const level1 = await frameTimes(again, firstPlayFrame);
  await again.screenshot({path: join(shots, 'phone-level1-play.png')});
  await again.touchscreen.touchEnd();
  assert.equal((await probe(again, 'ProgressBar')).started, true, 'the touch started level 1');
  measures.midLevelFrameMs = level1.gap.mean;
  measures.midLevelWorkMs = level1.work.mean;
  measures.midLevelFrames = level1.n;
  assert.deepEqual(again.problems.filter((p) => !/ScriptProcessorNode|AudioContext/.test(p)), [],
                   'no errors on the page');
  await again.close();

  const line = `web: first frame ${measures.firstFrameMs} ms (after a reload ${measures.reloadFirstFrameMs} ms); ` +
      `level 1 in play: frames ${measures.midLevelFrameMs} ms apart, ${measures.midLevelWorkMs} ms of game work ` +
      `(means of ${measures.midLevelFrames} frames); early level 0: ${measures.level0FrameMs} ms apart, ` +
      `${measures.level0WorkMs} ms of work (medians); ` +
      `bot: ${botLines[0]}`;
  writeFileSync(join(shots, 'measures.txt'), line + '\n');
  console.log(line);
});
