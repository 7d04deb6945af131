// SPDX-License-Identifier: GPL-2.0-or-later
// The page's main path once more in Firefox, driven through WebDriver BiDi
// by puppeteer-core, in a fresh profile kept on disk:
//   - the page shows the opening picture, to the pixel the headless game's;
//   - a click takes the mouse and another starts a game from the menu;
//   - the mouse, taken, steers the paddle;
//   - P stops the game and P again goes on;
//   - another tab in front stops the game, and back, a click goes on;
//   - a lost game's name typed through the page's text field is stored;
//   - a reloaded page shows the stored table as the headless game does.
// Firefox's BiDi has no touch input for a headless window and no
// composition, so the game is steered by the mouse and the name is typed as
// keys into the text field a phone's keyboard types through.
//
//   node firefox_test.js SOURCE_DIR PAGE_DIR VORTELIX DATA_DIR FIREFOX WORK_DIR
'use strict';

const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {Headless, serve, difference, Page, check, summary} = require('./page_kit');
const {kMenu, kTable, tableShot} = require('./main_checks');
const {kBox, kPaddle, kNameEntry} = require('./phone_checks');

const [sourceDir, pageDir, vortelix, dataDir, firefoxPath, workDir] = process.argv.slice(2);
const kOpening = 1;
// A state the game reaches by itself (a ball lost, a box gone) comes within
// this long even on a loaded machine; a paddle that moves at all moves
// sooner.
const kStateMs = 60000;
const kMovedMs = 10000;
const kView = {width: 1024, height: 700};

const sleep = ms => new Promise(done => setTimeout(done, ms));

// Puppeteer's tab as the page kit drives a tab: the kit gives
// waitForFunction its argument before its options, puppeteer after.
function asKitTab(tab) {
  return {
    goto: address => tab.goto(address),
    evaluate: (f, arg) => tab.evaluate(f, arg),
    waitForFunction: (f, arg, options) => tab.waitForFunction(f, options || {}, arg),
    keyboard: tab.keyboard,
  };
}

class Tab {
  constructor(tab) { this.tab = tab; }
  // Waits until `test` (run in the page, given the picture's pixels and
  // `arg`) answers something other than null, and answers that.
  async until(test, arg, timeout) {
    const handle = await this.tab.waitForFunction((source, a) => {
      const answer = new Function('pixels', 'arg', source)(Module.vortelix.pagePixels(), a);
      return answer === null ? false : {answer};
    }, {timeout: timeout || kStateMs, polling: 20}, test, arg);
    return (await handle.jsonValue()).answer;
  }
  async now(test, arg) {
    return await this.tab.evaluate((source, a) => new Function('pixels', 'arg', source)(Module.vortelix.pagePixels(), a),
                                   test, arg);
  }
  async click() {
    await this.tab.mouse.move(kView.width / 2, kView.height / 2);
    await this.tab.mouse.down();
    await sleep(60);
    await this.tab.mouse.up();
  }
  async press(key) {
    await this.tab.keyboard.down(key);
    await sleep(60);
    await this.tab.keyboard.up(key);
  }
  async state() {
    return await this.tab.evaluate(() => ({paused: Module.vortelix.paused(),
                                           locked: document.pointerLockElement === document.getElementById('screen')}));
  }
  // Waits for the page's pause and the mouse taken or not; answers null or
  // what is found instead.
  async reach(paused, locked) {
    try {
      await this.tab.waitForFunction((p, l) => Module.vortelix.paused() === p &&
                                               (document.pointerLockElement === document.getElementById('screen')) === l,
                                     {timeout: kMovedMs, polling: 20}, paused, locked);
      return null;
    } catch (e) {
      const now = await this.state();
      return `the game is ${now.paused ? '' : 'not '}paused, the mouse ${now.locked ? '' : 'not '}taken`;
    }
  }
}

// Clicks (or presses `key`) until the box is gone: a press while the game
// still plays its tune, or in the moment the box waits before it takes a
// press, is not an answer.
async function answer(tab, key) {
  await tab.until(kBox, true);
  for (let tries = 0; ; ++tries) {
    if (key) await tab.press(key);
    else await tab.click();
    try {
      await tab.until(kBox, false, 1500);
      return null;
    } catch (e) {
      if (tries === 20) return 'the box stays';
    }
  }
}

// Moves the taken mouse by `steps` steps of dx CSS pixels; answers how far
// the paddle moved, or null when it did not.
async function steer(tab, dx, steps) {
  const before = await tab.until(kPaddle);
  let x = kView.width / 2;
  for (let i = 0; i < steps; ++i) {
    x += dx;
    await tab.tab.mouse.move(x, kView.height / 2);
    await sleep(20);
  }
  try {
    return await tab.until(`const at = (() => {${kPaddle}})(); return at !== null && at !== arg ? at - arg : null;`,
                           before, kMovedMs);
  } catch (e) {
    return null;
  }
}

async function mainPath(env, browser) {
  const tab = new Tab(await browser.newPage());
  tab.tab.on('pageerror', error => console.log('page error: ' + error.message));
  await tab.tab.setViewport(kView);
  const opening = await Page.open(asKitTab(tab.tab), env.base, [kOpening], '&audio=off');
  await opening.at(kOpening);
  check('Firefox shows the opening picture with the main menu', difference(await opening.picture(), env.opening));
  await opening.go();

  await tab.click();
  check('a click takes the mouse', await tab.reach(false, true));
  // The menu takes the button once the opening is over: clicked until the
  // READY box stands.
  let started = false;
  for (let tries = 0; tries < 20 && !started; ++tries) {
    await tab.click();
    started = await tab.until(kBox, true, 1500).then(() => true, () => false);
  }
  check('a click on "New Game" starts a game', started ? null : 'no READY box');
  if (!started) return;
  const ready = await answer(tab);
  check('a click answers the READY box', ready);
  if (ready) return;
  const moved = await steer(tab, -10, 5);
  check('the taken mouse steers the paddle', moved !== null && moved < 0 ? null : `it moved it ${moved}`);

  await tab.press('p');
  check('P stops the game', await tab.until(kBox, true, kMovedMs).then(() => null, () => 'no "*** Paused ***" box'));
  check('P again goes on', await answer(tab, 'p'));

  const other = await browser.newPage();
  await other.bringToFront();
  check('another tab in front stops the game and lets the mouse go', await tab.reach(true, false));
  await tab.tab.bringToFront();
  await other.close();
  await tab.click();
  check('coming back, a click goes on with the mouse taken', await tab.reach(false, true));

  // The game is lost without steering, to the name entry.
  for (;;) {
    await tab.until(`return (() => {${kBox}})() || (() => {${kNameEntry}})();`, true);
    if (await tab.now(kNameEntry)) break;
    const problem = await answer(tab);
    if (problem) throw new Error(`a READY box on the way to the name entry: ${problem}`);
  }
  const before = await tab.tab.evaluate(() => localStorage.getItem('vortelix/scores.dat'));
  await tab.tab.evaluate(() => document.getElementById('typing').focus());
  const focused = await tab.tab.evaluate(() => document.activeElement === document.getElementById('typing'));
  for (const key of ['T', 'o', 'm', 'Enter']) await tab.press(key);
  let stored = null;
  try {
    await tab.tab.waitForFunction(b => localStorage.getItem('vortelix/scores.dat') !== b,
                                  {timeout: kStateMs, polling: 20}, before);
    stored = await tab.tab.evaluate(() => localStorage.getItem('vortelix/scores.dat'));
  } catch (e) {
  }
  const added = stored && stored.split('\n').find(line => !(before || '').split('\n').includes(line));
  const name = added && added.slice(5).trim();
  check('a name typed into the page\'s text field is stored with the score',
        !focused ? 'the text field takes no focus' : name === 'Tom' ? null : `the table keeps ${JSON.stringify(name)}`);
  if (stored === null) return;

  const table = tableShot(env, 'table', stored);
  const reloaded = await Page.open(asKitTab(tab.tab), env.base, [kMenu, kMenu + 1, kMenu + 2, kMenu + 3, kTable],
                                   '&audio=off');
  await reloaded.press(kMenu, 'h');
  await reloaded.press(kMenu + 2, 'Enter');
  await reloaded.at(kTable);
  check('a reloaded page shows the stored score in the high-score table', difference(await reloaded.picture(), table));
}

async function main() {
  fs.rmSync(workDir, {recursive: true, force: true});
  fs.mkdirSync(workDir, {recursive: true});
  const headless = new Headless(vortelix, dataDir, workDir);
  const shots = headless.run('shots', [`${kOpening} shot opening.png`, `${kOpening + 1} quit`]);
  const env = {headless, opening: headless.shot(shots, 'opening.png')};
  const server = await serve(sourceDir, pageDir);
  env.base = server.base;
  try {
    const browser = await puppeteer.launch({
      browser: 'firefox', executablePath: firefoxPath, headless: true,
      userDataDir: fs.mkdtempSync(path.join(workDir, 'profile-')),
    });
    try {
      await mainPath(env, browser);
    } finally {
      await browser.close();
    }
  } finally {
    await server.stop();
  }
  return summary();
}

main().then(code => process.exit(code), error => {
  console.log('not ok - the Firefox test stopped: ' + (error && error.stack || error));
  process.exit(1);
});
