// SPDX-License-Identifier: GPL-2.0-or-later
// The page in play as a player has it:
//   - the canvas shows the picture, enlarged sharp by whole pixels, drawn
//     through WebGL (this browser's, drawn on the CPU, taken as if on a
//     graphics card) and, where the browser has none, through the canvas's
//     2D context;
//   - nothing moves on the page as the game starts (no layout shift, as
//     the browser measures it), on a phone with the bar of buttons too;
//   - the note tells how to play, by touch on a phone, and fits a screen of
//     320 x 240;
//   - on the real clock, with no holds, the picture changes as the game
//     runs, not only when a hold shows it;
//   - a key held down when the page is hidden is let go by the pause: the
//     READY box, which waits until every key is up, goes at the pause as in
//     the headless game given the key's release there, where held on it
//     would stay.
'use strict';

const {difference, Page, webGlAs, check, readPng, kWidth, kHeight} = require('./page_kit');

const kMenu = 300;
// A key held while the READY box waits, the page hidden, the picture taken.
const kHeld = 430;
const kHidden = 600;
const kSeen = 700;

// A window where the picture, at 4:3 above the note's strip, is the page
// enlarged five times across and six times down, so that the sharp
// scaling's smooth step stretches by one.
const kWhole = {width: 5 * kWidth, height: 6 * kHeight + 28};

async function onCanvas(env, withWebGl) {
  const context = await env.browser.newContext({viewport: kWhole});
  await webGlAs(context, withWebGl ? 'software' : 'none');
  try {
    const tab = await context.newPage();
    const page = await Page.open(tab, env.base, [1]);
    await page.at(1);
    const drawing = await tab.evaluate(() => Module.vortelix.drawing());
    const place = await tab.evaluate(() => Module.vortelix.picture());
    const shot = readPng(await tab.screenshot({clip: {x: place.x, y: place.y, width: place.w, height: place.h}}));
    const shown = [];
    for (let y = 0; y < kHeight; ++y) {
      for (let x = 0; x < kWidth; ++x) {
        const at = (Math.floor((y + 0.5) * shot.height / kHeight) * shot.width + Math.floor((x + 0.5) * shot.width / kWidth)) * 3;
        shown.push(shot.rgb[at], shot.rgb[at + 1], shot.rgb[at + 2], 255);
      }
    }
    const expected = withWebGl ? 'webgl' : '2d';
    check(`the canvas shows the picture, drawn through ${expected}`,
          drawing !== expected ? `it draws through ${drawing}` : place.w !== kWhole.width ? `it is ${place.w} wide` :
          difference(shown, env.opening));
  } finally {
    await context.close();
  }
}

// The page's layout shifts, summed as the browser reports them, and its note.
async function settled(env, viewport, touch) {
  const context = await env.browser.newContext({viewport, hasTouch: touch, isMobile: touch, deviceScaleFactor: 1});
  await context.addInitScript(() => {
    window.testShifts = 0;
    new PerformanceObserver(list => list.getEntries().forEach(e => { window.testShifts += e.value; }))
        .observe({type: 'layout-shift', buffered: true});
  });
  try {
    const tab = await context.newPage();
    await Page.open(tab, env.base, []);
    await tab.waitForFunction(() => window.Module && Module.vortelix && Module.vortelix.refresh() > 60);
    return await tab.evaluate(() => {
      const note = document.getElementById('note');
      const box = note.getBoundingClientRect();
      return {shifts: window.testShifts, note: note.textContent, fits: note.textContent !== '' && box.top >= 0 &&
              box.bottom <= window.innerHeight && note.scrollHeight <= note.clientHeight + 1};
    });
  } finally {
    await context.close();
  }
}

async function layout(env) {
  const phone = await settled(env, {width: 844, height: 390}, true);
  check('nothing moves on a phone as the game starts',
        phone.shifts === 0 ? null : `layout shifts of ${phone.shifts.toFixed(3)}`);
  check('on a phone the note tells how to play by touch',
        /^Drag/.test(phone.note) && phone.fits ? null : `it says ${JSON.stringify(phone.note)}`);
  const small = await settled(env, {width: 320, height: 240}, false);
  check('on a screen of 320 x 240 the note fits', small.fits ? null : `${JSON.stringify(small.note)} is cut off`);
}

async function changes(env) {
  const context = await env.browser.newContext({viewport: {width: 1024, height: 700}});
  try {
    const tab = await context.newPage();
    await Page.open(tab, env.base, []);
    const page = new Page(tab);
    await tab.waitForFunction(() => window.Module && Module.vortelix && Module.vortelix.refresh() > 5);
    const before = {frames: await tab.evaluate(() => Module.vortelix.frames()), picture: await page.picture()};
    await tab.waitForFunction(([frames, refresh]) => Module.vortelix.frames() > frames + 30 ||
                                                     Module.vortelix.refresh() > refresh + 600,
                              [before.frames, await tab.evaluate(() => Module.vortelix.refresh())], {polling: 10});
    const shown = await tab.evaluate(() => Module.vortelix.frames()) - before.frames;
    const changed = difference(await page.picture(), {rgb: Buffer.from(before.picture.filter((_, i) => i % 4 !== 3))});
    check('on the real clock the picture changes as the game runs',
          shown > 30 && changed !== null ? null : `${shown} pictures shown, ${changed === null ? 'none changed' : changed}`);
  } finally {
    await context.close();
  }
}

async function releasedByPause(env) {
  const context = await env.browser.newContext({viewport: {width: 1024, height: 700}});
  try {
    const tab = await context.newPage();
    const page = await Page.open(tab, env.base, [kMenu, kMenu + 1, kHeld, kHidden, kSeen]);
    await page.press(kMenu, 'Enter');
    await page.at(kHeld);
    await tab.keyboard.down('w');
    await page.go();
    await page.at(kHidden);
    await tab.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await tab.waitForFunction(() => Module.vortelix.paused());
    await tab.evaluate(() => {
      delete document.visibilityState;
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await tab.keyboard.press('x');
    await tab.waitForFunction(() => !Module.vortelix.paused());
    await page.go();
    await page.at(kSeen);
    const picture = await page.picture();
    await tab.keyboard.up('w');

    const start = [`${kMenu} key Return`, `${kHeld} down w`];
    const end = [`${kSeen} shot seen.png`, `${kSeen + 1} quit`];
    const letGo = env.headless.shot(env.headless.run('let-go', start.concat([`${kHidden} up w`], end)), 'seen.png');
    const heldOn = env.headless.shot(env.headless.run('held-on', start.concat(end)), 'seen.png');
    const problem = difference(picture, letGo);
    check('a key held when the page is hidden is let go by the pause',
          problem === null && difference(picture, heldOn) !== null ? null : problem || 'the page shows the key held on');
  } finally {
    await context.close();
  }
}

async function run(env) {
  await layout(env);
  await onCanvas(env, true);
  await onCanvas(env, false);
  await changes(env);
  await releasedByPause(env);
}

module.exports = {run};
