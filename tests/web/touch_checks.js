// SPDX-License-Identifier: GPL-2.0-or-later
// The page on phone-shaped screens, played by touch (Chrome's
// Input.dispatchTouchEvent), against the headless game given the mouse
// actions the touches stand for: a vertical drag in a menu is mouse motion,
// a tap the left button held for four refreshes, a drag across the picture
// the mouse moved by as many page pixels as the finger crossed, the bar's
// Esc a key and the device's keyboard typed keys.
//   - in landscape (844 x 390) the picture fills the height at 4:3 with the
//     bar beside it; in portrait (390 x 844) it sits at the top, the bar under
//     it; the page neither scrolls nor zooms;
//   - in landscape a whole game: Sticky Balls turned on through the menus by
//     drags and taps, the game started and its READY box answered by taps,
//     the paddle moved by a drag, the stuck balls let go by taps, a name
//     typed on the device's keyboard and the table shown, every step the
//     picture of the headless game; in portrait a game started and the
//     paddle moved.
'use strict';

const fs = require('fs');
const path = require('path');
const {difference, Page, check, kWidth, kHeight} = require('./page_kit');

const kMenu = 300;
// A page pixel on the menu entry above the one at the picture's centre.
const kEntryAbove = [160, 84];
// The cycle's length and the moments within it are those at which the game
// of this seed reaches the name entry before a tap, so the name is typed.
const kCycle = 36;
const kMostCycles = 300;

class Touch {
  constructor(page, cdp) { Object.assign(this, {page, cdp}); }
  async send(type, points) { await this.cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points}); }
  async picture() { return await this.page.page.evaluate(() => Module.vortelix.picture()); }
  async point(pageX, pageY) {
    const p = await this.picture();
    return [Math.round(p.x + (pageX + 0.5) * p.w / kWidth), Math.round(p.y + (pageY + 0.5) * p.h / kHeight)];
  }
  async centre() {
    const p = await this.picture();
    return [Math.round(p.x + p.w / 2), Math.round(p.y + p.h / 2)];
  }
  // A drag of about that many page pixels at the hold of `refresh`, lifted
  // at the next; answers the page pixels the host takes from it.
  async drag(refresh, pageDx, pageDy) {
    const p = await this.picture();
    const dx = Math.round(pageDx * p.w / kWidth), dy = Math.round(pageDy * p.h / kHeight);
    const [x, y] = await this.centre();
    await this.page.at(refresh);
    await this.send('touchStart', [{x, y, id: 1}]);
    await this.send('touchMove', [{x: x + dx, y: y + dy, id: 1}]);
    await this.page.go();
    await this.page.at(refresh + 1);
    await this.send('touchEnd', []);
    return [Math.trunc(dx * kWidth / p.w), Math.trunc(dy * kHeight / p.h)];
  }
  // A tap at the hold of `refresh`, at the picture's centre or on the page
  // pixel `at`.
  async tap(refresh, at) {
    const [x, y] = at ? await this.point(...at) : await this.centre();
    await this.page.at(refresh);
    await this.send('touchStart', [{x, y, id: 1}]);
    await this.send('touchEnd', []);
  }
  async box(selector) {
    return await this.page.page.evaluate(s => {
      const r = document.querySelector(s).getBoundingClientRect();
      return {x: r.x, y: r.y, w: r.width, h: r.height, shown: r.width > 0 && r.height > 0};
    }, selector);
  }
  // A key of the bar: down at `refresh`, up at the next, once the page let
  // it go.
  async barKey(refresh, selector) {
    const b = await this.box(selector);
    const point = {x: Math.round(b.x + b.w / 2), y: Math.round(b.y + b.h / 2), id: 2};
    await this.page.at(refresh);
    await this.send('touchStart', [point]);
    await this.page.go();
    await this.page.at(refresh + 1);
    await this.send('touchEnd', []);
    await this.page.page.waitForFunction(s => !document.querySelector(s).classList.contains('down'), selector);
  }
  async keyboard(refresh) {
    const b = await this.box('#keyboard');
    await this.page.at(refresh);
    await this.send('touchStart', [{x: Math.round(b.x + b.w / 2), y: Math.round(b.y + b.h / 2), id: 3}]);
    await this.send('touchEnd', []);
  }
}

async function openTab(env, viewport, holds) {
  const context = await env.browser.newContext({viewport, hasTouch: true, isMobile: true, deviceScaleFactor: 1});
  const tab = await context.newPage();
  tab.on('pageerror', error => console.log('page error: ' + error.message));
  const page = await Page.open(tab, env.base, holds);
  return {context, page, touch: new Touch(page, await context.newCDPSession(tab))};
}

async function checkLayout(name, touch, landscape) {
  const [w, h] = await touch.page.page.evaluate(() => [innerWidth, innerHeight]);
  const p = await touch.picture();
  const bar = await touch.box('#bar');
  const esc = await touch.box('#bar button[data-code="Escape"]');
  let problem = null;
  if (landscape && (Math.abs(p.h - h) > 1 || Math.abs(p.w - h * 4 / 3) > 1)) problem = 'the picture does not fill the height at 4:3';
  if (landscape && bar.x < p.x + p.w - 1) problem = 'the bar is not beside the picture';
  if (!landscape && (p.y !== 0 || Math.abs(p.w - w) > 1)) problem = 'the picture is not across the top';
  if (!landscape && bar.y < p.y + p.h - 1) problem = 'the bar is not under the picture';
  if (!esc.shown || esc.x < 0 || esc.y < 0 || esc.x + esc.w > w || esc.y + esc.h > h) problem = 'the bar\'s keys are not on the screen';
  check(`${name}: ${landscape ? 'the picture fills the height, the bar beside it' : 'the picture at the top, the bar under it'}`,
        problem && `${problem}: picture ${JSON.stringify(p)}, bar ${JSON.stringify(bar)}, window ${w} x ${h}`);
  const scrolls = await touch.page.page.evaluate(() => {
    const e = document.scrollingElement;
    return [e.scrollWidth - innerWidth, e.scrollHeight - innerHeight];
  });
  check(`${name}: nothing to scroll`, scrolls[0] <= 0 && scrolls[1] <= 0 ? null : `${scrolls} pixels over`);
}

async function shotFor(env, name, lines, refreshes) {
  const all = lines.concat(refreshes.map(r => `${r} shot ${name}-${r}.png`)).concat([`${Math.max(...refreshes) + 1} quit`]);
  all.sort((a, b) => parseInt(a, 10) - parseInt(b, 10));
  const dir = env.headless.run(name, all);
  return r => env.headless.shot(dir, `${name}-${r}.png`);
}

// The picture after the drag is the headless game's after the same mouse
// motion, and not the one without it: the paddle moved.
async function checkMoved(env, name, before, refresh, picture, moved) {
  const unmoved = (await shotFor(env, `${name}-unmoved`, before, [refresh]))(refresh);
  const same = difference(picture, moved);
  check(`${name}: a tap answers READY and a drag moves the paddle as the mouse does`,
        same || (difference(picture, unmoved) === null ? 'the picture is the one without the drag' : null));
}

// Turns on Sticky Balls (the menu's second drag down reaches "Game Options",
// whose first entry it is), comes back with the bar's Esc and two drags up,
// and starts a game; answers the script lines of the same.
async function stickyGame(touch) {
  const lines = [];
  const drag = async (r, dy) => {
    const [mx, my] = await touch.drag(r, 0, dy);
    lines.push(`${r} mouse ${mx} ${my}`);
  };
  const tap = async (r, at) => {
    await touch.tap(r, at);
    lines.push(`${r} button left down`, `${r + 4} button left up`);
  };
  await drag(kMenu, 20);
  await drag(kMenu + 10, 20);
  // A tap chooses the entry it lands on: "Game Options" is at the centre,
  // Sticky Balls and "New Game" a row higher in their menus.
  await tap(kMenu + 20);
  await tap(kMenu + 40, kEntryAbove);
  await touch.barKey(kMenu + 60, '#bar button[data-code="Escape"]');
  lines.push(`${kMenu + 60} key Escape`);
  await drag(kMenu + 80, -20);
  await drag(kMenu + 90, -20);
  await tap(kMenu + 100, kEntryAbove);
  return lines;
}

async function landscape(env) {
  // The READY box waits for the first game's tune before it takes a press.
  const kReady = kMenu + 259, kGo = kReady + 101, kDrag = kGo + 40, kMoved = kDrag + 20, kFirstCycle = kMoved + 20;
  const holds = [kReady, kGo, kDrag, kDrag + 1, kMoved];
  for (const r of [0, 10, 20, 40, 60, 80, 90, 100]) holds.push(kMenu + r, kMenu + r + 1);
  for (let i = 0; i < kMostCycles; ++i) {
    const r = kFirstCycle + i * kCycle;
    holds.push(r, r + 30, r + 32, r + 34, r + 35);
  }
  holds.sort((a, b) => a - b);
  const {context, page, touch} = await openTab(env, {width: 844, height: 390}, holds);
  try {
    await page.at(kMenu);
    await checkLayout('landscape', touch, true);
    const lines = await stickyGame(touch);
    await page.at(kReady);
    const readyPicture = await page.picture();
    await touch.tap(kGo);
    lines.push(`${kGo} button left down`, `${kGo + 4} button left up`);
    const [mx, my] = await touch.drag(kDrag, 40, 0);
    lines.push(`${kDrag} mouse ${mx} ${my}`);
    await page.at(kMoved);
    const movedPicture = await page.picture();
    await page.page.screenshot({path: path.join(env.workDir, 'phone-landscape.png')});
    await touch.keyboard(kMoved);
    const focused = await page.page.evaluate(() => document.activeElement && document.activeElement.id);
    check('landscape: the keyboard key brings up the device\'s keyboard',
          focused === 'typing' ? null : `the focus is on ${focused}`);

    // Cycles: a tap (READY, stuck balls), then "w" on the device's keyboard
    // and Enter, for the name once the game is over, until the table is
    // stored. A tap held as the name entry comes would end it at once.
    const before = await page.stored('scores.dat');
    let saved = null, cycle = 0, last = 0;
    while (cycle < kMostCycles) {
      const r = kFirstCycle + kCycle * cycle++;
      await page.at(r);
      const now = await page.stored('scores.dat');
      if (now !== before) {
        saved = now;
        last = r + 30;
        await page.at(last);
        break;
      }
      await touch.tap(r);
      await page.go();
      await page.at(r + 32);
      await page.page.keyboard.insertText('w');
      await page.go();
      await page.at(r + 34);
      await page.page.keyboard.down('Enter');
      await page.go();
      await page.at(r + 35);
      await page.page.keyboard.up('Enter');
      lines.push(`${r} button left down`, `${r + 4} button left up`, `${r + 32} down w`, `${r + 32} up w`,
                 `${r + 34} down Return`, `${r + 35} up Return`);
    }
    if (saved === null) {
      check('landscape: a game played by touch saves a high score', `nothing stored after ${kMostCycles} cycles`);
      return;
    }
    const tablePicture = await page.picture();
    await page.page.screenshot({path: path.join(env.workDir, 'phone-table.png')});
    const shot = await shotFor(env, 'touch-landscape', lines, [kReady, kMoved, last]);
    check('landscape: drags and taps in the menus turn on Sticky Balls and start a game: the READY box',
          difference(readyPicture, shot(kReady)));
    await checkMoved(env, 'landscape', lines.filter(l => parseInt(l, 10) < kDrag), kMoved, movedPicture, shot(kMoved));
    const written = fs.readFileSync(path.join(env.workDir, 'touch-landscape', 'scores.dat'), 'latin1');
    check('landscape: taps carry the game to its end; the name typed is stored',
          saved === written && /^\d{5}\s*w/i.test(saved) ? null
                                                          : `stored ${JSON.stringify(saved)}, the headless game wrote ${JSON.stringify(written)}`);
    check('landscape: the table shown after the name', difference(tablePicture, shot(last)));
  } finally {
    await context.close();
  }
}

async function portrait(env) {
  const kGo = kMenu + 360, kDrag = kGo + 40, kMoved = kDrag + 20, kLetGo = kMoved + 400, kKept = kLetGo + 20;
  const holds = [kGo, kDrag, kDrag + 1, kMoved, kLetGo, kKept];
  for (const r of [0, 10, 20, 40, 60, 80, 90, 100]) holds.push(kMenu + r, kMenu + r + 1);
  holds.sort((a, b) => a - b);
  const {context, page, touch} = await openTab(env, {width: 390, height: 844}, holds);
  try {
    await page.at(kMenu);
    await checkLayout('portrait', touch, false);
    const lines = await stickyGame(touch);
    await touch.tap(kGo);
    lines.push(`${kGo} button left down`, `${kGo + 4} button left up`);
    const [mx, my] = await touch.drag(kDrag, 32, 0);
    lines.push(`${kDrag} mouse ${mx} ${my}`);
    await page.at(kMoved);
    const moved = await page.picture();
    await page.page.screenshot({path: path.join(env.workDir, 'phone-portrait.png')});
    // A second finger holds the button while the first rests: a ball that
    // comes down on the paddle meanwhile rides it.
    const [x, y] = await touch.centre();
    await touch.send('touchStart', [{x, y, id: 1}]);
    await touch.send('touchStart', [{x, y, id: 1}, {x: x + 60, y, id: 2}]);
    await page.go();
    await page.at(kLetGo);
    await touch.send('touchEnd', [{x, y, id: 1}]);
    await touch.send('touchEnd', []);
    await page.go();
    await page.at(kKept);
    const kept = await page.picture();
    const held = lines.concat([`${kMoved} button left down`, `${kLetGo} button left up`]);
    const shot = await shotFor(env, 'touch-portrait', held, [kMoved, kKept]);
    await checkMoved(env, 'portrait', lines.filter(l => parseInt(l, 10) < kDrag), kMoved, moved, shot(kMoved));
    const free = (await shotFor(env, 'touch-portrait-free', lines, [kKept]))(kKept);
    const same = difference(kept, shot(kKept));
    check('portrait: a second finger holds the button, and a stuck ball rides the paddle meanwhile',
          same || (difference(kept, free) === null ? 'the picture is the one without the second finger' : null));
  } finally {
    await context.close();
  }
}

async function run(env) {
  await landscape(env);
  await portrait(env);
}

module.exports = {run};
