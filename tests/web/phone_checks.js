// The page on a phone, played in real time by touch (Chrome's
// Input.dispatchTouchEvent) on an 844 x 390 screen at device pixel ratio 2,
// waiting each time for what the game shows:
//   - a drag steers the paddle right after the READY box is answered by a
//     tap, at the start of a game and after every lost life, game after game.
'use strict';

const {check, kWidth} = require('./page_kit');

const kPhone = {width: 844, height: 390};
const kRatio = 2;
// A state the game reaches by itself (a ball lost, a box gone) comes within
// this long even on a loaded machine.
const kStateMs = 60000;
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
  async until(test, arg) {
    const handle = await this.tab.waitForFunction(([source, a]) => {
      const answer = new Function('pixels', 'arg', source)(Module.vortelix.pagePixels(), a);
      return answer === null ? false : {answer};
    }, [test, arg], {timeout: kStateMs, polling: 20});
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

async function drags(env) {
  const problems = [];
  let tried = 0;
  for (let game = 0; game < kGames; ++game) {
    const phone = await Phone.open(env);
    try {
      const [x, y] = await phone.at(kWidth / 2, 100);
      await phone.tap(x, y);
      // Three lives: the READY box after the start and after each of the
      // first two lives lost.
      for (let life = 0; life < 3; ++life) {
        await answer(phone, x, y);
        const before = await phone.until(kPaddle);
        await phone.drag(x, y, -12, 0, 5);
        ++tried;
        try {
          await phone.until(`const at = (() => {${kPaddle}})(); return at !== null && at !== arg ? at : null;`, before);
        } catch (e) {
          problems.push(`game ${game + 1}, life ${life + 1}: the paddle stayed at ${before}`);
        }
      }
    } finally {
      await phone.close();
    }
  }
  check(`a drag steers right after READY is answered by a tap, at a game's start and after a lost life (${tried} drags)`,
        problems.length ? problems.join('; ') : null);
}

async function run(env) {
  await drags(env);
}

module.exports = {run, Phone};
