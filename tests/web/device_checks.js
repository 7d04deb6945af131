// SPDX-License-Identifier: GPL-2.0-or-later
// Gamepads, the pause and the offline copy:
//   - a gamepad (navigator.getGamepads stubbed) connected while the main
//     menu runs: its D-pad and left stick move the highlight, A acts as
//     Enter and B as Esc, as the mouse's motion and buttons do in the
//     headless game;
//   - a page that loses the focus (Emulation.setFocusEmulationEnabled off,
//     another tab in front) or is hidden stops: no picture and no refresh
//     while it stands, a dimmed picture with the page's notice, and a key
//     goes on from the refresh where it stopped;
//   - the files come compressed from the page's server; after one visit the
//     page loads and runs with the server gone and the network off.
'use strict';

const {difference, Page, check} = require('./page_kit');

const kMenu = 300;

async function gamepad(env) {
  const context = await env.browser.newContext({viewport: {width: 1024, height: 700}});
  await context.addInitScript(() => {
    window.testPads = [];
    navigator.getGamepads = () => window.testPads;
  });
  // The game takes a stick or D-pad as the mouse's motion and the buttons as
  // the mouse's: the headless game is given those.
  const steps = [[kMenu, {dpad: 13}, ['mouse 0 10']], [kMenu + 20, {y: 1}, ['mouse 0 10']],
                 [kMenu + 40, {button: 0}, ['button left down', 'button left up']],
                 [kMenu + 70, {button: 1}, ['button right down', 'button right up']]];
  const holds = [];
  for (const [r] of steps) holds.push(r, r + 1);
  holds.push(kMenu + 60, kMenu + 100);
  holds.sort((a, b) => a - b);
  const tab = await context.newPage();
  const page = await Page.open(tab, env.base, holds);
  // What the page tells the game, as "connected,buttons,x,y".
  const set = async (refresh, pad) => {
    await page.at(refresh);
    const fed = await tab.evaluate(p => {
      const buttons = Array.from({length: 17}, (_, i) => ({pressed: i === p.button || i === p.dpad, value: 0}));
      window.testPads = [{index: 0, id: 'test pad', connected: true, mapping: 'standard', buttons,
                          axes: [p.x || 0, p.y || 0, 0, 0]}];
      const b = (p.button === 0 ? 1 : 0) | (p.button === 1 ? 2 : 0);
      const y = p.dpad === 13 ? 32767 : Math.round((p.y || 0) * 32767);
      return `1,${b},0,${y}`;
    }, pad);
    await tab.waitForFunction(f => Module.vortelix.gamepad() === f, fed);
  };
  try {
    const pictures = {};
    for (const [r, pad] of steps) {
      await set(r, pad);
      await page.go();
      await set(r + 1, {});
      await page.go();
      if (r === kMenu + 40) {
        await page.at(kMenu + 60);
        pictures.options = await page.picture();
      }
    }
    await page.at(kMenu + 100);
    pictures.back = await page.picture();
    const lines = [].concat(...steps.map(([r, , actions]) => actions.map((a, i) => `${r + i} ${a}`))).concat([
      `${kMenu + 60} shot options.png`, `${kMenu + 100} shot back.png`, `${kMenu + 101} quit`]);
    lines.sort((a, b) => parseInt(a, 10) - parseInt(b, 10));
    const dir = env.headless.run('gamepad', lines);
    check('a gamepad connected in the menu: D-pad and stick move the highlight, A opens "Game Options"',
          difference(pictures.options, env.headless.shot(dir, 'options.png')));
    check('a gamepad\'s B closes the menu as the right button does', difference(pictures.back, env.headless.shot(dir, 'back.png')));
  } finally {
    await context.close();
  }
}

async function standing(tab) {
  return await tab.evaluate(() => ({frames: Module.vortelix.frames(), refresh: Module.vortelix.refresh(),
                                    paused: Module.vortelix.paused(),
                                    notice: document.getElementById('pause').hidden ? '' :
                                        document.getElementById('pause').textContent}));
}

// Stands for a second; answers what changed meanwhile.
async function stand(tab, why) {
  const before = await standing(tab);
  await tab.waitForTimeout(1000);
  const after = await standing(tab);
  const problems = [];
  if (!after.paused) problems.push('the page is not paused');
  if (!/^Paused/.test(after.notice)) problems.push(`the notice says ${JSON.stringify(after.notice)}`);
  if (after.frames !== before.frames) problems.push(`${after.frames - before.frames} pictures were shown`);
  if (after.refresh !== before.refresh) problems.push(`the game went on ${after.refresh - before.refresh} refreshes`);
  check(`${why}: the game stands, the picture dimmed with a notice`, problems.length ? problems.join('; ') : null);
  return after;
}

async function goesOn(tab, from, why) {
  await tab.keyboard.press('x');
  await tab.waitForFunction(r => Module.vortelix.refresh() > r + 10, from.refresh);
  const now = await standing(tab);
  // A key goes on at once: the game must not have run the time it stood.
  check(`${why}: a key goes on from where the game stood`,
        !now.paused && now.refresh - from.refresh < 60 ? null : `at ${now.refresh} from ${from.refresh}`);
}

async function pause(env) {
  const context = await env.browser.newContext({viewport: {width: 1024, height: 700}});
  const tab = await context.newPage();
  await Page.open(tab, env.base, []);
  try {
    await tab.waitForFunction(() => window.Module && Module.vortelix && Module.vortelix.refresh() > 100);
    const cdp = await context.newCDPSession(tab);
    await cdp.send('Emulation.setFocusEmulationEnabled', {enabled: false});
    const other = await context.newPage();
    await other.bringToFront();
    await tab.waitForFunction(() => Module.vortelix.paused());
    await stand(tab, 'unfocused');
    await tab.bringToFront();
    await cdp.send('Emulation.setFocusEmulationEnabled', {enabled: true});
    const back = await stand(tab, 'focused again, before a key');
    await tab.screenshot({path: require('path').join(env.workDir, 'paused.png')});
    await goesOn(tab, back, 'unfocused');

    // This headless browser shows every tab; the page is told it is hidden.
    await tab.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const hidden = await stand(tab, 'hidden');
    await tab.evaluate(() => {
      delete document.visibilityState;
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await goesOn(tab, hidden, 'hidden');
  } finally {
    await context.close();
  }
}

async function offline(env) {
  const context = await env.browser.newContext({viewport: {width: 844, height: 390}});
  const tab = await context.newPage();
  try {
    await Page.open(tab, env.base, [1]);
    const page = new Page(tab);
    await page.at(1);
    const sizes = await tab.evaluate(() => performance.getEntriesByType('resource').concat(
        performance.getEntriesByType('navigation')).map(e => [e.name.split('/').pop().split('?')[0],
                                                               e.encodedBodySize, e.decodedBodySize]));
    const wasm = sizes.find(s => s[0] === 'vortelix.wasm');
    check('the server sends the game compressed',
          wasm && wasm[1] > 0 && wasm[1] < wasm[2] / 2 ? null : `vortelix.wasm came as ${JSON.stringify(wasm)}`);
    const sent = sizes.reduce((sum, s) => sum + s[1], 0);
    console.log(`# the page came in ${sizes.length} files, ${sent} bytes compressed, ${sizes.reduce((sum, s) => sum + s[2], 0)} bytes`);
    await page.go();
    // The worker controls the page once it has kept every file.
    for (;;) {
      const kept = await tab.evaluate(async () => !!navigator.serviceWorker.controller &&
                                                  (await caches.keys()).some(n => n.startsWith('vortelix-')));
      if (kept) break;
      await tab.waitForTimeout(50);
    }
    await env.stopServer();
    await context.setOffline(true);
    const again = await Page.open(tab, env.base, [1]);
    await again.at(1);
    check('after one visit the page loads and runs with no network',
          difference(await again.picture(), env.opening));
  } finally {
    await context.close();
  }
}

async function run(env) {
  await gamepad(env);
  await pause(env);
  await offline(env);
}

module.exports = {run, gamepad, pause, offline};
