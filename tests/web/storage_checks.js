// SPDX-License-Identifier: GPL-2.0-or-later
// Pages of one site in one browser, sharing its storage: three tabs open at
// the main menu; the last opened plays a game to a high score, then the
// first, opened before that save, plays the same game: its save must go into
// the table the other stored, as the headless game inserts into the table
// it finds on disk, and the third tab, never reloaded, must show the table
// with both entries.
'use strict';

const fs = require('fs');
const path = require('path');
const {difference, Page, check} = require('./page_kit');
const {kMenu, kTable, gameKeys, gameHolds, playToSave, scriptOf, tableShot} = require('./main_checks');

async function run(env) {
  const context = await env.browser.newContext({viewport: {width: 1024, height: 700}});
  try {
    const keys = gameKeys();
    const holds = gameHolds();
    const watcherTab = await context.newPage();
    const watcher = await Page.open(watcherTab, env.base, [kMenu, kMenu + 1, kMenu + 2, kMenu + 3, kTable]);
    await watcher.at(kMenu);
    const earlierTab = await context.newPage();
    const earlier = await Page.open(earlierTab, env.base, holds);
    await earlier.at(kMenu);
    const laterTab = await context.newPage();
    const later = await Page.open(laterTab, env.base, holds);
    const {saved, pressed} = await playToSave(later, keys, async () => {});
    if (saved === null) {
      check('a page saves a high score', 'it never did');
      return;
    }

    for (let i = 0; i < pressed; ++i) await earlier.press(keys[i][0], keys[i][1]);
    const both = await earlier.stored('scores.dat');
    const game = env.headless.run('both', scriptOf(keys, pressed), Buffer.from(saved, 'latin1'));
    const written = fs.readFileSync(path.join(game, 'scores.dat'), 'latin1');
    check('a page opened before another saved inserts its score into the table stored since',
          both === written ? null : `stored ${JSON.stringify(both)}, the headless game wrote ${JSON.stringify(written)}`);

    await watcher.press(kMenu, 'h');
    await watcher.press(kMenu + 2, 'Enter');
    await watcher.at(kTable);
    check('a page never reloaded shows the table the others stored',
          difference(await watcher.picture(), tableShot(env, 'table-both', written)));
  } finally {
    await context.close();
  }
}

module.exports = {run};
