// SPDX-License-Identifier: GPL-2.0-or-later
// The browser page against the headless game, one part at a time, so that
// the parts run side by side. Each part is a file NAME_checks.js here that
// exports run(env):
//   main       the main path: opening, menu, a game to a saved high score,
//              the table after a reload and after the next game;
//   pack       the files packed beside the page, and how they are served;
//   touch      phone-shaped pages played by touch;
//   phone      a phone played in real time: drags anywhere, a composing
//              keyboard, taps in menus, the mouse let go, gamepads;
//   recording  games recorded and played back in the page;
//   device     gamepads, the pause and the offline copy;
//   storage    pages in several tabs saving to one high-score table;
//   update     a new build published where the page is served;
//   play       the picture on the real clock, keys let go by the pause.
// The page runs with holds, the emulated timeline of a headless run paced to
// the real clock, so with the same seed, clock and input at the same
// refreshes it must show, to the pixel, what the headless game shoots at
// those refreshes.
//
//   node page_test.js SOURCE_DIR PAGE_DIR VORTELIX DATA_DIR CHROMIUM WORK_DIR PART
'use strict';

const fs = require('fs');
const path = require('path');
const {chromium} = require('playwright-core');
const {Headless, serve, check, summary} = require('./page_kit');

const [sourceDir, pageDir, vortelix, dataDir, chromiumPath, workDir, part] = process.argv.slice(2);
const kLaunch = {
  executablePath: chromiumPath,
  headless: true,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
};
// The headless game's pictures every part may compare with: the opening
// picture with the main menu drawn over it is first shown, the main menu
// takes keys after balls bounced behind it for a while, the READY box stands
// after Enter at the menu.
const kOpening = 1;
const kMenu = 300;
const kReady = 420;

async function main() {
  if (!/^[a-z]+$/.test(part || '') || !fs.existsSync(path.join(__dirname, `${part}_checks.js`))) {
    throw new Error(`no part ${JSON.stringify(part)} of the page test`);
  }
  const checks = require(`./${part}_checks`);
  fs.rmSync(workDir, {recursive: true, force: true});
  fs.mkdirSync(workDir, {recursive: true});
  const headless = new Headless(vortelix, dataDir, workDir);
  const shots = headless.run('shots', [
    `${kOpening} shot opening.png`, `${kMenu} shot menu.png`, `${kMenu} key Return`, `${kReady} shot ready.png`,
    `${kReady + 1} quit`]);
  const opening = headless.shot(shots, 'opening.png');
  let server = await serve(sourceDir, pageDir);
  const browser = await chromium.launch(kLaunch);
  try {
    const stopServer = async () => {
      await server.stop();
      server = null;
    };
    await checks.run({sourceDir, pageDir, dataDir, workDir, browser, launch: kLaunch, headless, shots, base: server.base,
                      opening, stopServer});
  } finally {
    await browser.close();
    if (server) await server.stop();
  }
  return summary();
}

main().then(code => process.exit(code), error => {
  console.log('not ok - the page test stopped: ' + (error && error.stack || error));
  process.exit(1);
});
