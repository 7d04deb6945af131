// A game recorded in the page (record=on) as it runs on the real clock:
//   - the browser's storage holds it as it goes, the key pressed in it;
//   - headless, it plays back to every check value it holds;
//   - the page plays it back (play=on) to its end, where the page starts it
//     again.
'use strict';

const fs = require('fs');
const path = require('path');
const {spawnSync} = require('child_process');
const {check} = require('./page_kit');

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
  } finally {
    await context.close();
  }
}

module.exports = {run};
