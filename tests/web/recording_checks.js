// SPDX-License-Identifier: GPL-2.0-or-later
// A game recorded in the page (record=on) as it runs on the real clock:
//   - the browser's storage holds it as it goes, the key pressed in it;
//   - headless, it plays back to every check value it holds;
//   - the page plays it back (play=on) to its end, where the page starts it
//     again;
//   - downloaded with the page's button, it is watched with --play.
// And recordings given to the page (shared): one made by the game outside
// the page, named in the address (#play=URL), shows at a hold what the game
// shot there and plays to its end; one chosen with the button that holds a
// shot is refused with its line; one of another site is not fetched.
'use strict';

const fs = require('fs');
const path = require('path');
const {spawnSync} = require('child_process');
const {check, difference, Page} = require('./page_kit');

// Check values come once a second.
const kChecks = 6;

function checkLines(recording) { return recording.split('\n').filter(l => / check /.test(l)).length; }

async function run(env) {
  const context = await env.browser.newContext();
  const tab = await context.newPage();
  tab.on('pageerror', error => console.log('page error: ' + error.message));
  const holding = n => (localStorage.getItem('vortelix/game.rec') || '').split(' check ').length > n;
  try {
    await tab.goto(`${env.base}/vortelix.html?record=on`);
    await tab.waitForFunction(holding, 1, {timeout: 60000, polling: 50});
    await tab.keyboard.press('Enter', {delay: 80});
    await tab.waitForFunction(holding, kChecks, {timeout: 60000, polling: 50});
    const recording = await tab.evaluate(() => localStorage.getItem('vortelix/game.rec'));
    check('a game recorded in the page holds the key pressed',
          / keystroke 13 0\n/.test(recording) ? null : 'no Enter in ' + JSON.stringify(recording.slice(0, 400)));

    const dir = env.headless.run('recorded', ['0 quit']);
    fs.writeFileSync(path.join(dir, 'game.rec'), recording, 'latin1');
    const played = spawnSync(env.headless.vortelix, [], {
      cwd: dir,
      env: Object.assign({}, process.env, {VORTELIX_DISPLAY: 'headless', VORTELIX_SCRIPT: 'game.rec'}),
      encoding: 'latin1',
      timeout: 120000,
    });
    check('a game recorded in the page plays back headless to every check value',
          played.status === 0 && checkLines(recording) >= kChecks
              ? null : `status ${played.status}: ${played.stdout}${played.stderr}`);

    // A playback that goes its own way stops the page; one that ends well
    // lets the page start the next game.
    await tab.goto(`${env.base}/vortelix.html?play=on`);
    let problem = null;
    try {
      await tab.waitForFunction(() => window.Module && Module.vortelixGame === 2, null, {timeout: 60000, polling: 50});
    } catch (e) {
      problem = 'it never ended well: ' + await tab.evaluate(() => document.getElementById('message').textContent);
    }
    check('the page plays its recording back to the end', problem);

    const [download] = await Promise.all([tab.waitForEvent('download'), tab.click('#download')]);
    const named = download.suggestedFilename();
    const kept = path.join(dir, 'downloaded.vxrec');
    await download.saveAs(kept);
    const watched = spawnSync(env.headless.vortelix, ['--play', kept], {
      cwd: dir, env: Object.assign({}, process.env, {VORTELIX_DISPLAY: 'headless'}), encoding: 'latin1', timeout: 120000,
    });
    check('the page\'s recording downloads as a .vxrec file that --play watches',
          /^vortelix-\d{8}-\d{6}\.vxrec$/.test(named) && watched.status === 0
              ? null : `${named}: status ${watched.status}: ${watched.stderr}`);
  } finally {
    await context.close();
  }
  await shared(env);
}

// The refresh of a script or recording line.
function refreshOf(line) { return parseInt(line, 10); }

async function message(tab) { return await tab.evaluate(() => document.getElementById('message').textContent); }

async function shared(env) {
  // A game of the game outside the page: New Game, the READY box answered,
  // the paddle moved; the headless game shoots it at kShown while playing
  // the recording back.
  const kShown = 600;
  const dir = env.headless.run('outside', ['30 key Return', '160 key Up', '300 mouse 30 0', '400 mouse -50 0',
                                           '700 quit']);
  const made = spawnSync(env.headless.vortelix, [], {
    cwd: dir,
    env: Object.assign({}, process.env, {VORTELIX_DISPLAY: 'headless', VORTELIX_SEED: '9', VORTELIX_SCRIPT: 'script.txt',
                                         VORTELIX_RECORD: 'outside.vxrec'}),
    encoding: 'latin1', timeout: 120000,
  });
  const recording = fs.readFileSync(path.join(dir, 'outside.vxrec'), 'latin1');
  const lines = recording.split('\n');
  const at = lines.findIndex(l => /^\d/.test(l) && refreshOf(l) > kShown);
  lines.splice(at, 0, `${kShown} shot shown.png`);
  fs.writeFileSync(path.join(dir, 'shooting.txt'), lines.join('\n'), 'latin1');
  spawnSync(env.headless.vortelix, [], {
    cwd: dir, env: Object.assign({}, process.env, {VORTELIX_DISPLAY: 'headless', VORTELIX_SCRIPT: 'shooting.txt'}),
    encoding: 'latin1', timeout: 120000,
  });
  fs.writeFileSync(path.join(env.pageDir, 'vortelix-shared-test.vxrec'), recording, 'latin1');

  const context = await env.browser.newContext();
  const tab = await context.newPage();
  tab.on('pageerror', error => console.log('page error: ' + error.message));
  try {
    const page = await Page.open(tab, env.base, [kShown], '#play=vortelix-shared-test.vxrec');
    await page.at(kShown);
    check('a recording named in the address shows what the game outside the page showed',
          made.status === 0 ? difference(await page.picture(), env.headless.shot(dir, 'shown.png'))
                            : `the recording was not made: ${made.stderr}`);
    await page.go();
    let problem = null;
    try {
      await tab.waitForFunction(() => window.Module && Module.vortelixGame === 2, null, {timeout: 60000, polling: 50});
    } catch (e) {
      problem = 'it never ended well: ' + await message(tab);
    }
    check('a recording named in the address plays to its end', problem);

    const chosen = path.join(dir, 'evil.vxrec');
    fs.writeFileSync(chosen, '0@0 table missing\n5 shot notes.png\n9 quit\n');
    await tab.setInputFiles('#watch-file', chosen);
    await tab.waitForFunction(() => /stopped/.test(document.getElementById('message').textContent), null,
                              {timeout: 60000, polling: 50});
    const said = await message(tab);
    check('a file chosen to watch that holds a shot is refused with its line',
          /watched\.vxrec: line 2: a recording holds no "shot" lines/.test(said) ? null : `it says ${JSON.stringify(said)}`);

    await tab.goto(`${env.base}/vortelix.html#play=http://example.com/vortelix.vxrec`);
    await tab.waitForFunction(() => /stopped/.test(document.getElementById('message').textContent), null,
                              {timeout: 60000, polling: 50});
    const foreign = await message(tab);
    check('a recording of another site is not watched',
          /of its own site only/.test(foreign) ? null : `it says ${JSON.stringify(foreign)}`);
  } finally {
    await context.close();
  }
}

module.exports = {run};
