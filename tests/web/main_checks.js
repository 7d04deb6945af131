// SPDX-License-Identifier: GPL-2.0-or-later
// The page's main path against the headless game: with the same seed, clock
// and input at the same refreshes it must show, to the pixel, what the
// headless game shoots at those refreshes:
//   - the opening picture, and the main menu over it;
//   - a key reaching the menu: Enter on "New Game" brings the READY box;
//   - a high score surviving a reload: the page plays a game to its end and
//     enters a name, the game's scores.dat is then in the browser's storage,
//     byte for byte the one the headless game writes after the same game,
//     and a reloaded page shows it in the high-score table;
//   - Esc at the main menu: the page starts the game again from the opening
//     picture, the table kept.
'use strict';

const fs = require('fs');
const path = require('path');
const {chromium} = require('playwright-core');
const {difference, Page, check} = require('./page_kit');

// Refreshes of the run: the opening picture with the main menu drawn over it
// is first shown, the main menu takes keys after balls bounced behind it for
// a while, the READY box stands after Enter at kMenu.
const kOpening = 1;
const kMenu = 300;
const kReady = 420;
// While the game runs, the keys come in cycles: W typed, then Enter. Play
// drops typed keys and takes any held key as the answer to READY, so the
// cycles carry the game from turn to turn; the name entry, where typed keys
// count, takes "w" and Enter.
const kCycle = 40;
const kMostCycles = 400;
// In the reloaded page: H moves to "High Scores", Enter opens the table.
const kTable = kMenu + 60;

// The keys of the game on the first page: Enter on "New Game", then the
// cycles, each a press of W and one of Enter, as [refresh, key name in the
// page, key name in a script].
function gameKeys() {
  const keys = [[kMenu, 'Enter', 'Return']];
  for (let i = 0; i < kMostCycles; ++i) {
    const r = kReady + 1 + i * kCycle;
    keys.push([r, 'w', 'w'], [r + 2, 'Enter', 'Return']);
  }
  return keys;
}

// The main path runs in a browser profile of its own, kept on disk as a
// player's is.
async function run(env) {
  const profile = fs.mkdtempSync(path.join(env.workDir, 'profile-'));
  const context = await chromium.launchPersistentContext(profile, env.launch);
  try {
    await mainPath(env, context);
  } finally {
    await context.close();
  }
}

// The holds of a page that plays the game of gameKeys.
function gameHolds() {
  const holds = [kOpening, kReady];
  for (const [r] of gameKeys()) holds.push(r, r + 1);
  return holds.sort((a, b) => a - b);
}

// Plays the game of `keys` on the page until it saved the high score, the
// first key pressed and then `afterFirst` called. Each cycle ends with Enter;
// once the stored scores.dat has changed, the name has been entered. Answers
// what is stored then (null: never saved) and how many of the keys it took.
async function playToSave(page, keys, afterFirst) {
  const before = await page.stored('scores.dat');
  let saved = null;
  let pressed = 0;
  while (saved === null && pressed < keys.length) {
    const [r, key] = keys[pressed++];
    await page.press(r, key);
    if (pressed === 1) {
      await afterFirst();
    } else if (pressed % 2 === 1) {
      const now = await page.stored('scores.dat');
      if (now !== before) saved = now;
    }
  }
  return {saved, pressed};
}

// The script lines of the headless game given the first `pressed` keys.
function scriptOf(keys, pressed) {
  const last = keys[pressed - 1][0];
  return keys.slice(0, pressed).map(([r, , name]) => `${r} key ${name}`).concat([`${last + 2} quit`]);
}

// The headless game's picture of the high-score table holding `saved`.
function tableShot(env, name, saved) {
  const run = env.headless.run(name, [`${kMenu} key h`, `${kMenu + 2} key Return`, `${kTable} shot table.png`,
                                      `${kTable + 1} quit`], Buffer.from(saved, 'latin1'));
  return env.headless.shot(run, 'table.png');
}

async function mainPath(env, context) {
  const keys = gameKeys();
  const holds = gameHolds();
  const tab = await context.newPage();
  tab.on('pageerror', error => console.log('page error: ' + error.message));
  const first = await Page.open(tab, env.base, holds);
  await first.at(kOpening);
  check('the opening picture with the main menu', difference(await first.picture(), env.opening));
  await first.at(kMenu);
  check('the main menu with the balls bouncing behind it',
        difference(await first.picture(), env.headless.shot(env.shots, 'menu.png')));

  const {saved, pressed} = await playToSave(first, keys, async () => {
    await tab.waitForFunction(() => {
      const sound = Module.vortelix.soundLatency();
      return sound && sound.node !== null && sound.node !== undefined;
    }, null, {timeout: 10000}).catch(() => null);
    const sound = await tab.evaluate(() => Module.vortelix.soundLatency());
    check('a key gives the page its sound, through an AudioWorklet, as the page reports it',
          sound !== null && typeof sound.state === 'string' && sound.node === 'worklet' ? null
              : `it reports ${JSON.stringify(sound)}`);
    await first.at(kReady);
    check('Enter on "New Game" brings the READY box',
          difference(await first.picture(), env.headless.shot(env.shots, 'ready.png')));
  });
  if (saved === null) {
    check('the game saves a high score', `no new scores.dat in storage after ${kMostCycles} cycles`);
  } else {
    const game = env.headless.run('game', scriptOf(keys, pressed));
    const written = fs.readFileSync(path.join(game, 'scores.dat'), 'latin1');
    check('the game\'s scores.dat is in the browser\'s storage',
          saved === written ? null : `stored ${JSON.stringify(saved)}, the headless game wrote ${JSON.stringify(written)}`);
    const best = parseInt(saved.slice(0, 5), 10);
    check('the stored table holds the game\'s score',
          best > 0 ? null : `its best line is ${JSON.stringify(saved.split('\n')[0])}`);

    const table = tableShot(env, 'table', saved);
    const second = await Page.open(tab, env.base, [kMenu, kMenu + 1, kMenu + 2, kMenu + 3, kTable]);
    await second.press(kMenu, 'h');
    await second.press(kMenu + 2, 'Enter');
    await second.at(kTable);
    check('a reloaded page shows the stored score in the high-score table',
          difference(await second.picture(), table));

    // Esc at the main menu ends the game; the page starts the next one.
    const third = await Page.open(tab, env.base, [kOpening, kMenu, kMenu + 1, kMenu + 2, kMenu + 3, kTable]);
    await third.press(kMenu, 'Escape');
    await third.nextGame();
    await third.at(kOpening);
    check('Esc at the main menu leads back to the opening picture', difference(await third.picture(), env.opening));
    const said = await tab.evaluate(() => document.getElementById('message').textContent);
    check('the page says nothing of an end', said === '' ? null : `it says ${JSON.stringify(said)}`);
    await third.press(kMenu, 'h');
    await third.press(kMenu + 2, 'Enter');
    await third.at(kTable);
    check('the game started again shows the kept high-score table', difference(await third.picture(), table));
  }
  await tab.close();
}

module.exports = {run, kMenu, kTable, gameKeys, gameHolds, playToSave, scriptOf, tableShot};
