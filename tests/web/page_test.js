// The browser page against the headless game. The page runs with holds, the
// emulated timeline of a headless run paced to the real clock, so with the
// same seed, clock and input at the same refreshes it must show, to the
// pixel, what the headless game shoots at those refreshes:
//   - the opening picture, and the main menu over it;
//   - a key reaching the menu: Enter on "New Game" brings the READY box;
//   - a high score surviving a reload: the page plays a game to its end and
//     enters a name, the game's scores.dat is then in the browser's storage,
//     byte for byte the one the headless game writes after the same game,
//     and a reloaded page shows it in the high-score table;
//   - Esc at the main menu: the page starts the game again from the opening
//     picture, the table kept;
//   - touch on phone-shaped pages (touch_checks.js), a phone played in real
//     time (phone_checks.js), gamepads, the pause and
//     the offline copy (device_checks.js), the files packed beside the page
//     (pack_checks.js), and games recorded and played back in the page
//     (recording_checks.js).
//
//   node page_test.js SOURCE_DIR PAGE_DIR VORTELIX DATA_DIR CHROMIUM WORK_DIR
'use strict';

const fs = require('fs');
const path = require('path');
const {chromium} = require('playwright-core');
const {Headless, serve, difference, Page, check, summary} = require('./page_kit');
const touchChecks = require('./touch_checks');
const phoneChecks = require('./phone_checks');
const deviceChecks = require('./device_checks');
const packChecks = require('./pack_checks');
const recordingChecks = require('./recording_checks');

const [sourceDir, pageDir, vortelix, dataDir, chromiumPath, workDir] = process.argv.slice(2);
const kLaunch = {
  executablePath: chromiumPath,
  headless: true,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
};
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

async function main() {
  fs.rmSync(workDir, {recursive: true, force: true});
  fs.mkdirSync(workDir, {recursive: true});
  const headless = new Headless(vortelix, dataDir, workDir);
  const shots = headless.run('shots', [
    `${kOpening} shot opening.png`, `${kMenu} shot menu.png`, `${kMenu} key Return`, `${kReady} shot ready.png`,
    `${kReady + 1} quit`]);
  const opening = headless.shot(shots, 'opening.png');
  let server = await serve(sourceDir, pageDir);
  const profile = fs.mkdtempSync(path.join(workDir, 'profile-'));
  const context = await chromium.launchPersistentContext(profile, kLaunch);
  const browser = await chromium.launch(kLaunch);
  try {
    const base = server.base;
    const keys = gameKeys();
    const holds = [kOpening, kReady];
    for (const [r] of keys) holds.push(r, r + 1);
    holds.sort((a, b) => a - b);
    const tab = await context.newPage();
    tab.on('pageerror', error => console.log('page error: ' + error.message));
    const first = await Page.open(tab, base, holds);
    await first.at(kOpening);
    check('the opening picture with the main menu', difference(await first.picture(), opening));
    await first.at(kMenu);
    check('the main menu with the balls bouncing behind it',
          difference(await first.picture(), headless.shot(shots, 'menu.png')));

    // Each cycle ends with Enter; once the stored scores.dat has changed, the
    // name has been entered and the headless game gets the keys so far.
    const before = await first.stored('scores.dat');
    let saved = null;
    let pressed = 0;
    while (saved === null && pressed < keys.length) {
      const [r, key] = keys[pressed++];
      await first.press(r, key);
      if (pressed === 1) {
        const sound = await tab.evaluate(() => Module.vortelix.soundLatency());
        check('a key gives the page its sound, as the page reports it',
              sound !== null && typeof sound.state === 'string' ? null : `it reports ${JSON.stringify(sound)}`);
        await first.at(kReady);
        check('Enter on "New Game" brings the READY box',
              difference(await first.picture(), headless.shot(shots, 'ready.png')));
      } else if (pressed % 2 === 1) {
        const now = await first.stored('scores.dat');
        if (now !== before) saved = now;
      }
    }
    if (saved === null) {
      check('the game saves a high score', `no new scores.dat in storage after ${kMostCycles} cycles`);
    } else {
      const last = keys[pressed - 1][0];
      const lines = keys.slice(0, pressed).map(([r, , name]) => `${r} key ${name}`);
      const game = headless.run('game', lines.concat([`${last + 2} quit`]));
      const written = fs.readFileSync(path.join(game, 'scores.dat'), 'latin1');
      check('the game\'s scores.dat is in the browser\'s storage',
            saved === written ? null : `stored ${JSON.stringify(saved)}, the headless game wrote ${JSON.stringify(written)}`);
      const best = parseInt(saved.slice(0, 5), 10);
      check('the stored table holds the game\'s score',
            best > 0 ? null : `its best line is ${JSON.stringify(saved.split('\n')[0])}`);

      const tableRun = headless.run('table', [`${kMenu} key h`, `${kMenu + 2} key Return`, `${kTable} shot table.png`,
                                              `${kTable + 1} quit`], Buffer.from(saved, 'latin1'));
      const table = headless.shot(tableRun, 'table.png');
      const second = await Page.open(tab, base, [kMenu, kMenu + 1, kMenu + 2, kMenu + 3, kTable]);
      await second.press(kMenu, 'h');
      await second.press(kMenu + 2, 'Enter');
      await second.at(kTable);
      check('a reloaded page shows the stored score in the high-score table',
            difference(await second.picture(), table));

      // Esc at the main menu ends the game; the page starts the next one.
      const third = await Page.open(tab, base, [kOpening, kMenu, kMenu + 1, kMenu + 2, kMenu + 3, kTable]);
      await third.press(kMenu, 'Escape');
      await third.nextGame();
      await third.at(kOpening);
      check('Esc at the main menu leads back to the opening picture', difference(await third.picture(), opening));
      const said = await tab.evaluate(() => document.getElementById('message').textContent);
      check('the page says nothing of an end', said === '' ? null : `it says ${JSON.stringify(said)}`);
      await third.press(kMenu, 'h');
      await third.press(kMenu + 2, 'Enter');
      await third.at(kTable);
      check('the game started again shows the kept high-score table', difference(await third.picture(), table));
    }
    await tab.close();

    const env = {sourceDir, pageDir, dataDir, workDir, browser, headless, base, opening};
    packChecks.run(env);
    await packChecks.serving(env);
    await touchChecks.run(env);
    await phoneChecks.run(env);
    await recordingChecks.run(env);
    await deviceChecks.run(env, async () => {
      await server.stop();
      server = null;
    });
  } finally {
    await context.close();
    await browser.close();
    if (server) await server.stop();
  }
  return summary();
}

main().then(code => process.exit(code), error => {
  console.log('not ok - the page test stopped: ' + (error && error.stack || error));
  process.exit(1);
});
