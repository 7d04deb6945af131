// The page on a phone, played in real time by touch (Chrome's
// Input.dispatchTouchEvent) on an 844 x 390 screen at device pixel ratio 2,
// waiting each time for what the game shows:
//   - a drag steers the paddle right after the READY box is answered by a
//     tap, at the start of a game and after every lost life, game after game;
//   - upright and sideways, a drag anywhere but on a button steers, as far
//     as the same drag on the picture.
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
// In the page: whether a message box stands in the middle of the playfield
// (light grey down the blank column at the left of its text), as true or
// null: `arg` says which is looked for.
const kBox = `
  let grey = 0;
  for (let y = 80; y < 120; ++y) {
    const i = 4 * (y * 320 + 100);
    if (pixels[i] === 170 && pixels[i + 1] === 170 && pixels[i + 2] === 170) ++grey;
  }
  return (grey === 40) === arg ? true : null;`;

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
                 ['sideways, beside the buttons', kPhone, [763, 30]], ['sideways, left of the picture', kPhone, [60, 200]]];
  for (const [name, viewport, [bx, by]] of spots) {
    const phone = await Phone.open(env, viewport);
    try {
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

async function run(env) {
  await everywhere(env);
  await drags(env);
}

module.exports = {run, Phone, drags, everywhere};
