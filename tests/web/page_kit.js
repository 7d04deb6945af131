// SPDX-License-Identifier: GPL-2.0-or-later
// What the page's tests share: the headless game's runs and shots, the
// page's own server, a page driven through its holds, and the results.
'use strict';

const fs = require('fs');
const path = require('path');
const {spawn, spawnSync} = require('child_process');
// The headless game's shots are read as the build reads the icons.
const {readPng} = require('../../src/host/web/web_pack');

const kSeed = '1';
const kClock = '0';
const kWidth = 320;
const kHeight = 200;

// The headless game of this build, run in folders under workDir.
class Headless {
  constructor(vortelix, dataDir, workDir) { Object.assign(this, {vortelix, dataDir, workDir}); }
  // A run in a folder of its own with the data files and, if given, a
  // scores.dat; `actions` are script lines. Answers the folder.
  run(name, actions, scores) {
    const dir = path.join(this.workDir, name);
    fs.rmSync(dir, {recursive: true, force: true});
    fs.mkdirSync(dir, {recursive: true});
    for (const file of ['brick1.dat', 'brick2.dat', 'brick4.dat']) {
      fs.copyFileSync(path.join(this.dataDir, file), path.join(dir, file));
    }
    if (scores) fs.writeFileSync(path.join(dir, 'scores.dat'), scores);
    fs.writeFileSync(path.join(dir, 'script.txt'), actions.join('\n') + '\n');
    const run = spawnSync(this.vortelix, [], {
      cwd: dir,
      env: Object.assign({}, process.env, {
        VORTELIX_DISPLAY: 'headless', VORTELIX_SEED: kSeed, VORTELIX_CLOCK: kClock, VORTELIX_SCRIPT: 'script.txt',
      }),
      encoding: 'latin1',
      timeout: 120000,
    });
    if (run.status !== 0) throw new Error(`headless ${name} ended with ${run.status}: ${run.stdout}${run.stderr}`);
    return dir;
  }
  shot(dir, name) { return readPng(path.join(dir, name)); }
}

// The page's own server (src/host/web/web_serve.py) on a port the system
// picks; answers its base address and a way to stop it.
function serve(sourceDir, pageDir) {
  const server = spawn('python3', [path.join(sourceDir, 'src/host/web/web_serve.py'), pageDir, '0'],
                       {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    let text = '';
    server.on('error', reject);
    server.stdout.on('data', data => {
      text += data;
      const line = text.split('\n')[0];
      if (text.includes('\n')) {
        const stop = () => new Promise(done => {
          if (server.exitCode !== null) return done();
          server.once('exit', () => done());
          server.kill();
        });
        resolve({base: line.replace(/\/vortelix\.html$/, ''), stop});
      }
    });
  });
}

// The page's picture against a headless shot: the differing pixels, and the
// first of them.
function difference(rgba, shot) {
  let count = 0, first = null;
  for (let i = 0; i < kWidth * kHeight; ++i) {
    const same = rgba[4 * i] === shot.rgb[3 * i] && rgba[4 * i + 1] === shot.rgb[3 * i + 1] &&
                 rgba[4 * i + 2] === shot.rgb[3 * i + 2];
    if (!same) {
      if (count === 0) first = `(${i % kWidth}, ${Math.floor(i / kWidth)})`;
      ++count;
    }
  }
  return count === 0 ? null : `${count} pixels differ, the first at ${first}`;
}

// A page in a tab, driven through its holds. Each game the page starts has
// its number (1 for the first after loading).
class Page {
  constructor(page) {
    this.page = page;
    this.game = 1;
  }
  static address(base, holds, more) {
    let address = `${base}/vortelix.html?seed=${kSeed}&clock=${kClock}`;
    if (holds && holds.length) address += `&hold=${holds.join(',')}`;
    return address + (more || '');
  }
  // Loads the page with those holds into a tab, a new one or one whose page
  // it replaces.
  static async open(tab, base, holds, more) {
    await tab.goto(Page.address(base, holds, more));
    return new Page(tab);
  }
  // Waits for the hold at that refresh in the current game, letting go of
  // the holds before it.
  async at(refresh) {
    for (;;) {
      await this.page.waitForFunction(
          game => window.Module && Module.vortelixGame === game && Module.vortelix && Module.vortelix.heldAt() >= 0,
          this.game, {timeout: 60000, polling: 5});
      const r = await this.page.evaluate(() => Module.vortelix.heldAt());
      if (r === refresh) return;
      if (r > refresh) throw new Error(`the page held at ${r}, past ${refresh}`);
      await this.go();
    }
  }
  // Lets go of every hold until the next game has started.
  async nextGame() {
    const next = this.game + 1;
    for (;;) {
      const state = await this.page.evaluate(() => [Module.vortelixGame, Module.vortelix ? Module.vortelix.heldAt() : -1]);
      if (state[0] === next) break;
      if (state[1] >= 0) await this.go();
      await this.page.waitForTimeout(5);
    }
    this.game = next;
  }
  async go() { await this.page.evaluate(() => Module.vortelix.resume()); }
  async picture() { return await this.page.evaluate(() => Module.vortelix.pagePixels()); }
  async stored(name) { return await this.page.evaluate(n => localStorage.getItem('vortelix/' + n), name); }
  // Presses a key at the hold of its refresh and lets it go at the next one,
  // as a script's "key" action does.
  async press(refresh, key) {
    await this.at(refresh);
    await this.page.keyboard.down(key);
    await this.go();
    await this.at(refresh + 1);
    await this.page.keyboard.up(key);
  }
}

// Makes the pages of a browser context see no WebGL, as a browser without
// it ('none'), or take the WebGL this headless browser draws on the CPU as if
// drawn by a graphics card ('software'), which a page would otherwise refuse.
async function webGlAs(context, kind) {
  await context.addInitScript(none => {
    const own = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function(type, options) {
      if (!/webgl/.test(type)) return own.call(this, type, options);
      if (none) return null;
      const gl = own.call(this, type, Object.assign({}, options, {failIfMajorPerformanceCaveat: false}));
      if (gl) {
        const extension = gl.getExtension.bind(gl);
        gl.getExtension = name => name === 'WEBGL_debug_renderer_info' ? null : extension(name);
      }
      return gl;
    };
  }, kind === 'none');
}

const results = [];
function check(name, problem) {
  results.push(problem === null);
  console.log(problem === null ? `ok - ${name}` : `not ok - ${name}: ${problem}`);
}
function summary() {
  const passed = results.filter(r => r).length;
  console.log(`${passed} passed, ${results.length - passed} failed`);
  return passed === results.length && results.length > 0 ? 0 : 1;
}

module.exports = {kWidth, kHeight, readPng, Headless, serve, difference, Page, webGlAs, check, summary};
