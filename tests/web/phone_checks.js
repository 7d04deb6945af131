// SPDX-License-Identifier: GPL-2.0-or-later
// The page on a phone, played in real time by touch (Chrome's
// Input.dispatchTouchEvent) on an 844 x 390 screen at device pixel ratio 2,
// waiting each time for what the game shows:
//   - a drag steers the paddle right after the READY box is answered by a
//     tap, at the start of a game and after every lost life, game after game;
//   - upright and sideways, a drag anywhere but on a button steers, as far
//     as the same drag on the picture;
//   - in a menu a tap chooses the entry it lands on, and nothing elsewhere;
//     two fingers choose nothing;
//   - on a desktop, the mouse let go in play for any reason stops the game,
//     and one click goes on with the mouse taken again;
//   - a composing keyboard types what it commits, deletes with its own
//     Backspace and goes away when the name is entered; the keyboard key
//     keeps its size in a window the keyboard shrank.
'use strict';

const {check, kWidth} = require('./page_kit');

const kPhone = {width: 844, height: 390};
const kRatio = 2;
// A state the game reaches by itself (a ball lost, a box gone) comes within
// this long even on a loaded machine; a paddle that moves at all moves
// sooner.
const kStateMs = 60000;
const kMovedMs = 10000;
// Where "New Game" is on the main menu, in page pixels.
const kNewGame = [160, 84];
const kGames = 3;

class Phone {
  constructor(context, tab, cdp) { Object.assign(this, {context, tab, cdp}); }

  static async open(env, viewport, more) {
    const context = await env.browser.newContext({viewport: viewport || kPhone, hasTouch: true, isMobile: true,
                                                  deviceScaleFactor: kRatio});
    const tab = await context.newPage();
    tab.on('pageerror', error => console.log('page error: ' + error.message));
    await tab.goto(`${env.base}/vortelix.html?audio=off${more || ''}`);
    await tab.waitForFunction(() => window.Module && Module.vortelix && Module.vortelix.frames() > 0);
    return new Phone(context, tab, await context.newCDPSession(tab));
  }
  async close() { await this.context.close(); }

  async send(type, points) { await this.cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points}); }
  async picture() { return await this.tab.evaluate(() => Module.vortelix.picture()); }
  // A page pixel's place on the screen, in CSS pixels.
  async at(pageX, pageY) {
    const p = await this.picture();
    return [Math.round(p.x + (pageX + 0.5) * p.w / kWidth), Math.round(p.y + (pageY + 0.5) * p.h / 200)];
  }
  async tap(x, y) {
    await this.send('touchStart', [{x, y, id: 1}]);
    await this.tab.waitForTimeout(50);
    await this.send('touchEnd', []);
  }
  // A finger's drag in steps of (dx, dy) CSS pixels, 20 ms apart, as a
  // finger moves.
  async drag(x, y, dx, dy, steps) {
    await this.send('touchStart', [{x, y, id: 1}]);
    for (let i = 1; i <= steps; ++i) {
      await this.tab.waitForTimeout(20);
      await this.send('touchMove', [{x: x + i * dx, y: y + i * dy, id: 1}]);
    }
    await this.send('touchEnd', []);
  }

  // Waits until `test` (run in the page, given the picture's pixels and
  // `arg`) answers something other than null, and answers that.
  async until(test, arg, timeout) {
    const handle = await this.tab.waitForFunction(([source, a]) => {
      const answer = new Function('pixels', 'arg', source)(Module.vortelix.pagePixels(), a);
      return answer === null ? false : {answer};
    }, [test, arg], {timeout: timeout || kStateMs, polling: 20});
    return (await handle.jsonValue()).answer;
  }
}

// In the page: where the paddle's left end is (the first lit run of 10 to 40
// pixels in the rows from 196 up to 170, right of the status panel), or
// null.
const kPaddle = `
  for (let y = 196; y >= 170; --y) {
    let run = 0;
    for (let x = 82; x < 320; ++x) {
      const i = 4 * (y * 320 + x);
      if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 0) { ++run; continue; }
      if (run >= 10 && run <= 40) return x - run;
      run = 0;
    }
  }
  return null;`;
// In the page: whether column `x` is light grey from row `top` down to
// `bottom`, as true or null: `arg` says which is looked for.
function greyColumn(x, top, bottom) {
  return `
  let grey = 0;
  for (let y = ${top}; y < ${bottom}; ++y) {
    const i = 4 * (y * 320 + ${x});
    if (pixels[i] === 170 && pixels[i + 1] === 170 && pixels[i + 2] === 170) ++grey;
  }
  return (grey === ${bottom - top}) === arg ? true : null;`;
}
// Whether a message box stands in the middle of the playfield: the blank
// column at the left of its text.
const kBox = greyColumn(100, 90, 110);

// Taps until the box is gone: a tap while the game still plays its tune, or
// in the moment the box waits before it takes a press, is not an answer.
async function answer(phone, x, y) {
  await phone.until(kBox, true);
  for (let tries = 0; ; ++tries) {
    await phone.tap(x, y);
    try {
      await phone.tab.waitForFunction(source => new Function('pixels', 'arg', source)(Module.vortelix.pagePixels(), false) !== null,
                                      kBox, {timeout: 1500, polling: 20});
      return;
    } catch (e) {
      if (tries === 20) throw new Error('the box takes no tap');
    }
  }
}

// Drags from (x, y) by `steps` steps of dx CSS pixels; answers how far the
// paddle moved, or null when it did not.
async function steer(phone, x, y, dx, steps) {
  const before = await phone.until(kPaddle);
  await phone.drag(x, y, dx, 0, steps);
  try {
    const moved = await phone.until(`const at = (() => {${kPaddle}})(); return at !== null && at !== arg ? at : null;`,
                                    before, kMovedMs);
    // The last of the motion may come a refresh later.
    await phone.tab.waitForFunction(() => new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done))));
    return (await phone.until(kPaddle)) - before;
  } catch (e) {
    return null;
  }
}

async function newGame(phone) {
  const [x, y] = await phone.at(...kNewGame);
  await phone.tap(x, y);
}

async function drags(env) {
  const problems = [];
  let tried = 0;
  for (let game = 0; game < kGames; ++game) {
    const phone = await Phone.open(env);
    try {
      await newGame(phone);
      const [x, y] = await phone.at(kWidth / 2, 100);
      // Three lives: the READY box after the start and after each of the
      // first two lives lost.
      for (let life = 0; life < 3; ++life) {
        await answer(phone, x, y);
        ++tried;
        if (await steer(phone, x, y, -12, 5) === null) problems.push(`game ${game + 1}, life ${life + 1}: the paddle stayed`);
      }
    } finally {
      await phone.close();
    }
  }
  check(`a drag steers right after READY is answered by a tap, at a game's start and after a lost life (${tried} drags)`,
        problems.length ? problems.join('; ') : null);
}

// Off the picture, away from the bar's buttons, a drag steers as far as the
// same drag on the picture.
async function everywhere(env) {
  const spots = [['upright', {width: 390, height: 844}, [195, 600]], ['upright, at the bottom', {width: 390, height: 844}, [40, 830]],
                 ['sideways, beside the buttons', kPhone, [763, null]], ['sideways, left of the picture', kPhone, [60, 200]]];
  for (const [name, viewport, [bx, spot]] of spots) {
    const phone = await Phone.open(env, viewport);
    try {
      // Beside the buttons: the highest point of the bar's column that no
      // button covers, wherever the buttons the page has sit in it.
      const by = spot !== null ? spot : await phone.tab.evaluate((x) => {
        for (let y = 5; y < window.innerHeight; y += 5) {
          if (document.elementFromPoint(x, y).tagName !== 'BUTTON') return y;
        }
        return 5;
      }, bx);
      const hit = await phone.tab.evaluate(([x, y]) => document.elementFromPoint(x, y).tagName, [bx, by]);
      await newGame(phone);
      const [x, y] = await phone.at(kWidth / 2, 100);
      await answer(phone, x, y);
      const onPicture = await steer(phone, x, y, -8, 5);
      const off = await steer(phone, bx, by, 8, 5);
      check(`${name}: a drag at (${bx}, ${by}) off the picture steers as a drag on it does`,
            hit === 'BUTTON' ? 'a button is there' :
            onPicture === null || onPicture === 0 ? 'a drag on the picture does not steer' :
            off === null ? `the paddle stays (a drag on the picture moved it ${onPicture})` :
            off !== -onPicture ? `it moves the paddle ${off}, a drag on the picture ${onPicture}` : null);
    } finally {
      await phone.close();
    }
  }
}

// In the page: whether the name entry stands (light grey down the blank
// column at the left of its wide panel), as true or null.
const kNameEntry = `
  for (let y = 80; y < 120; ++y) {
    const i = 4 * (y * 320 + 60);
    if (pixels[i] !== 170 || pixels[i + 1] !== 170 || pixels[i + 2] !== 170) return null;
  }
  return true;`;

// A game lost without steering, to the name entry; the device's keyboard
// composes "T", "To", "Tom" and commits it, deletes a letter, composes and
// commits "d", and Enter ends the entry: the table keeps "Tod", and the
// keyboard goes away. With the window shrunk by the keyboard the keyboard
// key keeps its size.
async function composing(env) {
  const phone = await Phone.open(env);
  try {
    await newGame(phone);
    const [x, y] = await phone.at(kWidth / 2, 100);
    for (;;) {
      await phone.until(`return (() => {${kBox}})() || (() => {${kNameEntry}})();`, true);
      if (await phone.tab.evaluate(source => new Function('pixels', source)(Module.vortelix.pagePixels()), kNameEntry)) break;
      await answer(phone, x, y);
    }
    const before = await phone.tab.evaluate(() => localStorage.getItem('vortelix/scores.dat'));
    const key = await phone.tab.evaluate(() => {
      const r = document.getElementById('keyboard').getBoundingClientRect();
      return [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)];
    });
    await phone.tap(...key);
    await phone.tab.waitForFunction(() => document.activeElement === document.getElementById('typing'));
    const compose = async text => {
      for (let i = 1; i <= text.length; ++i) {
        await phone.cdp.send('Input.imeSetComposition', {text: text.slice(0, i), selectionStart: i, selectionEnd: i});
      }
      await phone.cdp.send('Input.insertText', {text});
    };
    await compose('Tom');
    await phone.tab.evaluate(() => document.execCommand('delete'));
    await compose('d');
    await phone.cdp.send('Input.dispatchKeyEvent', {type: 'keyDown', key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13});
    await phone.cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13});
    let stored = null;
    try {
      await phone.tab.waitForFunction(b => localStorage.getItem('vortelix/scores.dat') !== b, before,
                                      {timeout: kStateMs});
      stored = await phone.tab.evaluate(() => localStorage.getItem('vortelix/scores.dat'));
    } catch (e) {
    }
    const added = stored && stored.split('\n').find(line => !(before || '').split('\n').includes(line));
    const name = added && added.slice(5).trim();
    check('a composing keyboard types only what it commits, and its deletion deletes',
          name === 'Tod' ? null : `the table keeps ${JSON.stringify(name)}`);
    let closed = null;
    try {
      await phone.tab.waitForFunction(() => document.activeElement !== document.getElementById('typing'), null,
                                      {timeout: kMovedMs});
    } catch (e) {
      closed = 'the text field keeps the focus, and the keyboard stays up';
    }
    check('Enter at the end of the name closes the device\'s keyboard', closed);
    await phone.tab.setViewportSize({width: 844, height: 170});
    await phone.tab.waitForFunction(() => document.getElementById('bar').getBoundingClientRect().bottom <= 170);
    const box = await phone.tab.evaluate(() => {
      const r = document.getElementById('keyboard').getBoundingClientRect();
      return {x: r.x, y: r.y, w: r.width, h: r.height};
    });
    check('a window shrunk by the keyboard (844 x 170) keeps the keyboard key whole and on the screen',
          box.w === 52 && box.h === 52 && box.x >= 0 && box.y >= 0 && box.x + box.w <= 844 && box.y + box.h <= 170 ? null
                                                                                                 : `it is ${JSON.stringify(box)}`);
  } finally {
    await phone.close();
  }
}

// The mouse on a desktop page: taken by a click, let go in play by Ctrl+F10,
// by the page losing the focus or by the browser (its Esc): each time the
// game stops, and one click goes on with the mouse taken again.
async function mouseLock(env) {
  const context = await env.browser.newContext({viewport: {width: 1024, height: 700}});
  const tab = await context.newPage();
  tab.on('pageerror', error => console.log('page error: ' + error.message));
  const state = () => tab.evaluate(() => ({paused: Module.vortelix.paused(),
                                            locked: document.pointerLockElement === document.getElementById('screen')}));
  const click = async () => {
    await tab.mouse.move(512, 350);
    await tab.mouse.down();
    await tab.waitForTimeout(60);
    await tab.mouse.up();
  };
  const press = async key => {
    await tab.keyboard.down(key);
    await tab.waitForTimeout(60);
    await tab.keyboard.up(key);
  };
  const waitFor = async (paused, locked) => {
    try {
      await tab.waitForFunction(([p, l]) => Module.vortelix.paused() === p &&
                                            (document.pointerLockElement === document.getElementById('screen')) === l,
                                [paused, locked], {timeout: kMovedMs});
      return null;
    } catch (e) {
      const now = await state();
      return `the game is ${now.paused ? '' : 'not '}paused, the mouse ${now.locked ? '' : 'not '}taken`;
    }
  };
  try {
    await tab.goto(`${env.base}/vortelix.html?audio=off`);
    await tab.waitForFunction(() => window.Module && Module.vortelix && Module.vortelix.frames() > 0);
    await click();
    check('a click takes the mouse', await waitFor(false, true));
    // New Game, and the READY box answered by a key once it stands.
    await press('Enter');
    const phone = new Phone(context, tab, null);
    await phone.until(kBox, true);
    while (await tab.evaluate(source => new Function('pixels', 'arg', source)(Module.vortelix.pagePixels(), true) !== null,
                              kBox)) {
      await press('x');
    }
    await tab.keyboard.down('Control');
    await press('F10');
    await tab.keyboard.up('Control');
    check('Ctrl+F10 in play lets the mouse go and stops the game', await waitFor(true, false));
    await click();
    check('after Ctrl+F10 one click goes on with the mouse taken', await waitFor(false, true));

    const cdp = await context.newCDPSession(tab);
    await cdp.send('Emulation.setFocusEmulationEnabled', {enabled: false});
    const other = await context.newPage();
    await other.bringToFront();
    check('another window in front stops the game and lets the mouse go', await waitFor(true, false));
    await tab.bringToFront();
    await cdp.send('Emulation.setFocusEmulationEnabled', {enabled: true});
    await other.close();
    await click();
    check('coming back, one click goes on with the mouse taken', await waitFor(false, true));

    // The browser lets the mouse go by itself (its Esc) as exitPointerLock does.
    await tab.evaluate(() => document.exitPointerLock());
    check('the mouse let go by the browser in play stops the game', await waitFor(true, false));
    await click();
    check('after that one click goes on with the mouse taken', await waitFor(false, true));
  } finally {
    await context.close();
  }
}

// In the page: the main menu's highlighted entry (drawn in white within its
// panel, where no ball flies), counted from "New Game", or null.
const kHighlight = `
  for (let entry = 0; entry < 8; ++entry) {
    for (let y = 80 + 8 * entry; y < 88 + 8 * entry; ++y) {
      for (let x = 76; x < 244; ++x) {
        const i = 4 * (y * 320 + x);
        if (pixels[i] === 255 && pixels[i + 1] === 255 && pixels[i + 2] === 255) return entry;
      }
    }
  }
  return null;`;

// A gamepad (navigator.getGamepads stubbed) on a desktop page, in real time:
// a short push of the D-pad moves the highlight by one entry, and in play
// Start pauses, Start again goes on and Back ends the game.
async function gamepad(env) {
  const context = await env.browser.newContext({viewport: {width: 1024, height: 700}});
  await context.addInitScript(() => {
    window.testPads = [];
    navigator.getGamepads = () => window.testPads;
  });
  const tab = await context.newPage();
  tab.on('pageerror', error => console.log('page error: ' + error.message));
  const phone = new Phone(context, tab, null);
  const hold = async (buttons, ms) => {
    const set = list => tab.evaluate(held => {
      const buttons = Array.from({length: 17}, (_, i) => ({pressed: held.includes(i), value: held.includes(i) ? 1 : 0}));
      window.testPads = [{index: 0, id: 'test pad', connected: true, mapping: 'standard', buttons, axes: [0, 0, 0, 0]}];
    }, list);
    await set(buttons);
    await tab.waitForTimeout(ms);
    await set([]);
  };
  const reached = async (test, arg, what) => {
    try {
      await phone.until(test, arg, kMovedMs);
      return null;
    } catch (e) {
      return what;
    }
  };
  try {
    await tab.goto(`${env.base}/vortelix.html?audio=off`);
    await tab.waitForFunction(() => window.Module && Module.vortelix && Module.vortelix.frames() > 0);
    // The menu takes input once the opening is over: pushed until it moves.
    // Then each push is looked at once the game has run on 50 refreshes,
    // long after a repeat would have come.
    const settled = async () => {
      const from = await tab.evaluate(() => Module.vortelix.refresh());
      await tab.waitForFunction(r => Module.vortelix.refresh() > r + 50, from);
      return await phone.until(kHighlight);
    };
    for (let at = 0; at === 0; at = await settled()) await hold([13], 150);
    const moves = [];
    for (let i = 0; i < 3; ++i) {
      const before = await settled();
      await hold([13], 150);
      moves.push((await settled()) - before);
    }
    check('a 150 ms push of the D-pad moves the highlight one entry',
          moves.every(m => m === 1) ? null : `it moved ${moves.join(', ')}`);

    while (await settled() !== 0) await hold([12], 150);
    await hold([0], 150);
    await phone.until(kBox, true);
    while (await tab.evaluate(source => new Function('pixels', 'arg', source)(Module.vortelix.pagePixels(), true) !== null,
                              kBox)) {
      await hold([0], 150);
    }
    await hold([9], 150);
    check('in play, Start pauses', await reached(kBox, true, 'no "*** Paused ***" box'));
    await hold([9], 150);
    check('in play, Start again goes on', await reached(kBox, false, 'the box stays'));
    await hold([8], 150);
    let ended = null;
    try {
      await tab.waitForFunction(() => Module._web_reads_typing() === 1, null, {timeout: kMovedMs});
    } catch (e) {
      ended = 'the game goes on';
    }
    check('in play, Back ends the game as Esc does', ended);
  } finally {
    await context.close();
  }
}

// Whether the high-score table stands: the blank column at the right of its
// wide panel, where the playfield is black in play.
const kTable = greyColumn(284, 50, 150);

// In a menu a tap chooses the entry it lands on ("High Scores" opens the
// table), a tap beside the entries does nothing, and a second finger, as in
// a pinch, chooses nothing.
async function taps(env) {
  const phone = await Phone.open(env);
  const standing = async () => {
    const from = await phone.tab.evaluate(() => Module.vortelix.refresh());
    await phone.tab.waitForFunction(r => Module.vortelix.refresh() > r + 50, from);
  };
  const panel = () => phone.tab.evaluate(() => {
    const pixels = Module.vortelix.pagePixels();
    const rows = [];
    for (let y = 48; y < 152; ++y) rows.push(pixels.slice(4 * (y * 320 + 72), 4 * (y * 320 + 248)).join(','));
    return rows.join(';');
  });
  try {
    // The menu takes taps once the opening is over.
    const scores = await phone.at(160, 108);
    let shown = false;
    for (let tries = 0; tries < 20 && !shown; ++tries) {
      await phone.tap(...scores);
      shown = await phone.until(kTable, true, 1500).then(() => true, () => false);
    }
    check('a tap on "High Scores" opens the high-score table', shown ? null : 'the table never shows');
    if (!shown) return;
    await phone.tap(...await phone.at(10, 190));
    await standing();
    const stays = await phone.tab.evaluate(source => new Function('pixels', 'arg', source)(Module.vortelix.pagePixels(), true),
                                           kTable);
    check('a tap beside the table\'s entries leaves it up', stays ? null : 'the table went');
    // Its first line is the entry that closes it.
    await phone.tap(...await phone.at(160, 75));
    check('a tap on the table\'s entry closes it', await phone.until(kTable, false, kMovedMs).then(() => null,
                                                                                                  () => 'it stays'));
    await standing();
    const before = await panel();
    const [x, y] = await phone.at(160, 84);
    await phone.send('touchStart', [{x, y, id: 1}]);
    await phone.send('touchStart', [{x, y, id: 1}, {x: x + 40, y, id: 2}]);
    for (let i = 1; i <= 5; ++i) {
      await phone.tab.waitForTimeout(20);
      await phone.send('touchMove', [{x, y, id: 1}, {x: x + 40 + 10 * i, y, id: 2}]);
    }
    await phone.send('touchEnd', [{x, y, id: 1}]);
    await standing();
    await phone.send('touchEnd', []);
    await standing();
    check('two fingers in a menu choose nothing', (await panel()) === before ? null : 'the menu changed');
  } finally {
    await phone.close();
  }
}

async function run(env) {
  await taps(env);
  await gamepad(env);
  await mouseLock(env);
  await everywhere(env);
  await composing(env);
  await drags(env);
}

module.exports = {run, Phone, kBox, kPaddle, kNameEntry, drags, everywhere, composing, mouseLock, gamepad, taps};
