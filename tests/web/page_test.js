// The browser page against the headless game. The page runs with holds, the
// emulated timeline of a headless run paced to the real clock, so with the
// same seed, clock and keys at the same refreshes it must show, to the
// pixel, what the headless game shoots at those refreshes:
//   - the opening picture, and the main menu over it;
//   - a key reaching the menu: Enter on "New Game" brings the READY box;
//   - a high score surviving a reload: the page plays a game to its end and
//     enters a name, the game's scores.dat is then in the browser's storage,
//     byte for byte the one the headless game writes after the same game,
//     and a reloaded page shows it in the high-score table;
//   - a game recorded in the page on the real clock plays back exactly:
//     headless, every check value of the recording matches, and in the page
//     (play=on) the recording plays to its end.
//
//   node page_test.js PAGE_DIR VORTELIX DATA_DIR CHROMIUM WORK_DIR
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const {spawnSync} = require('child_process');
const {chromium} = require('playwright-core');

const [pageDir, vortelix, dataDir, chromiumPath, workDir] = process.argv.slice(2);
const kSeed = '1';
const kClock = '0';
const kWidth = 320;
const kHeight = 200;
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

// PNG pictures as the headless game writes them: 8-bit RGB, not interlaced.
function readPng(file) {
  const data = fs.readFileSync(file);
  let at = 8;
  let width = 0, height = 0;
  const chunks = [];
  while (at < data.length) {
    const length = data.readUInt32BE(at);
    const type = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 2 || body[12] !== 0) throw new Error(file + ': not an 8-bit RGB PNG');
    } else if (type === 'IDAT') {
      chunks.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const stride = width * 3;
  const rgb = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= 3 ? rgb[y * stride + x - 3] : 0;
      const b = y > 0 ? rgb[(y - 1) * stride + x] : 0;
      const c = x >= 3 && y > 0 ? rgb[(y - 1) * stride + x - 3] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rgb[y * stride + x] = (line[x] + predicted) & 255;
    }
  }
  return {width, height, rgb};
}

// A headless run in a folder of its own with the data files and, if given,
// a scores.dat; `actions` are script lines. Answers the folder.
function headless(name, actions, scores) {
  const dir = path.join(workDir, name);
  fs.rmSync(dir, {recursive: true, force: true});
  fs.mkdirSync(dir, {recursive: true});
  for (const file of ['brick1.dat', 'brick2.dat', 'brick4.dat']) {
    fs.copyFileSync(path.join(dataDir, file), path.join(dir, file));
  }
  if (scores) fs.writeFileSync(path.join(dir, 'scores.dat'), scores);
  fs.writeFileSync(path.join(dir, 'script.txt'), actions.join('\n') + '\n');
  const run = spawnSync(vortelix, [], {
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

function serve(dir) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.data': 'application/octet-stream'};
  const server = http.createServer((request, response) => {
    const name = path.basename(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = path.join(dir, name);
    if (!name || !fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(name)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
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

class Page {
  constructor(page) { this.page = page; }
  // Loads the page with those holds into a tab, a new one or one whose page
  // it replaces.
  static async open(tab, base, holds) {
    const address = `${base}/vortelix.html?seed=${kSeed}&clock=${kClock}&hold=${holds.join(',')}`;
    await tab.goto(address);
    return new Page(tab);
  }
  // Waits for the hold at that refresh, letting go of the holds before it.
  async at(refresh) {
    for (;;) {
      await this.page.waitForFunction(() => window.Module && Module.vortelix && Module.vortelix.heldAt() >= 0,
                                      null, {timeout: 60000, polling: 5});
      const r = await this.page.evaluate(() => Module.vortelix.heldAt());
      if (r === refresh) return;
      if (r > refresh) throw new Error(`the page held at ${r}, past ${refresh}`);
      await this.go();
    }
  }
  async go() { await this.page.evaluate(() => Module.vortelix.resume()); }
  async picture() { return await this.page.evaluate(() => Module.vortelix.pagePixels()); }
  async stored(name) { return await this.page.evaluate(n => localStorage.getItem('vortelix/' + n), name); }
}

const results = [];
function check(name, problem) {
  results.push(problem === null);
  console.log(problem === null ? `ok - ${name}` : `not ok - ${name}: ${problem}`);
}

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

// Presses a key at the hold of its refresh and lets it go at the next one,
// as a script's "key" action does.
async function press(page, refresh, key) {
  await page.at(refresh);
  await page.page.keyboard.down(key);
  await page.go();
  await page.at(refresh + 1);
  await page.page.keyboard.up(key);
}

const kRecordingChecks = 6;

function checkLines(recording) { return (recording || '').split('\n').filter(l => / check /.test(l)).length; }

// Records a game in the page as it runs on the real clock, Enter pressed at
// the menu, until the storage holds six seconds of it.
async function recordAndPlay(tab, base) {
  await tab.goto(`${base}/vortelix.html?record=on`);
  const page = new Page(tab);
  await tab.waitForFunction(() => (localStorage.getItem('vortelix/game.rec') || '').includes(' check '), null,
                            {timeout: 60000, polling: 50});
  await tab.keyboard.press('Enter', {delay: 80});
  await tab.waitForFunction(n => (localStorage.getItem('vortelix/game.rec') || '').split(' check ').length > n,
                            kRecordingChecks, {timeout: 60000, polling: 50});
  const recording = await page.stored('game.rec');
  const dir = headless('recorded', ['0 quit']);
  fs.writeFileSync(path.join(dir, 'game.rec'), recording, 'latin1');
  const run = spawnSync(vortelix, [], {
    cwd: dir,
    env: Object.assign({}, process.env, {VORTELIX_DISPLAY: 'headless', VORTELIX_SCRIPT: 'game.rec'}),
    encoding: 'latin1',
    timeout: 120000,
  });
  check('a game recorded in the page holds the key pressed',
        / keystroke 13 0\n/.test(recording) ? null : 'no Enter in ' + JSON.stringify(recording.slice(0, 400)));
  check('a game recorded in the page plays back headless to every check value',
        run.status === 0 && checkLines(recording) >= kRecordingChecks ? null
                                                                       : `status ${run.status}: ${run.stdout}${run.stderr}`);
  await tab.goto(`${base}/vortelix.html?play=on`);
  await tab.waitForFunction(() => document.getElementById('note').textContent.includes('The game has ended'), null,
                            {timeout: 60000, polling: 50});
  check('the page plays its recording back to the end', null);
}

async function main() {
  fs.rmSync(workDir, {recursive: true, force: true});
  fs.mkdirSync(workDir, {recursive: true});
  const shots = headless('shots', [
    `${kOpening} shot opening.png`, `${kMenu} shot menu.png`, `${kMenu} key Return`, `${kReady} shot ready.png`,
    `${kReady + 1} quit`]);
  const server = await serve(pageDir);
  const base = `http://127.0.0.1:${server.address().port}`;
  const profile = fs.mkdtempSync(path.join(workDir, 'profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  try {
    const keys = gameKeys();
    const holds = [kOpening, kReady];
    for (const [r] of keys) holds.push(r, r + 1);
    holds.sort((a, b) => a - b);
    const tab = await context.newPage();
    tab.on('pageerror', error => console.log('page error: ' + error.message));
    const first = await Page.open(tab, base, holds);
    await first.at(kOpening);
    check('the opening picture with the main menu',
          difference(await first.picture(), readPng(path.join(shots, 'opening.png'))));
    await first.at(kMenu);
    check('the main menu with the balls bouncing behind it',
          difference(await first.picture(), readPng(path.join(shots, 'menu.png'))));

    // Each cycle ends with Enter; once the stored scores.dat has changed, the
    // name has been entered and the headless game gets the keys so far.
    const before = await first.stored('scores.dat');
    let saved = null;
    let pressed = 0;
    while (saved === null && pressed < keys.length) {
      const [r, key] = keys[pressed++];
      await press(first, r, key);
      if (pressed === 1) {
        await first.at(kReady);
        check('Enter on "New Game" brings the READY box',
              difference(await first.picture(), readPng(path.join(shots, 'ready.png'))));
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
      const game = headless('game', lines.concat([`${last + 2} quit`]));
      const written = fs.readFileSync(path.join(game, 'scores.dat'), 'latin1');
      check('the game\'s scores.dat is in the browser\'s storage',
            saved === written ? null : `stored ${JSON.stringify(saved)}, the headless game wrote ${JSON.stringify(written)}`);
      const best = parseInt(saved.slice(0, 5), 10);
      check('the stored table holds the game\'s score',
            best > 0 ? null : `its best line is ${JSON.stringify(saved.split('\n')[0])}`);

      const table = headless('table', [`${kMenu} key h`, `${kMenu + 2} key Return`, `${kTable} shot table.png`,
                                       `${kTable + 1} quit`], Buffer.from(saved, 'latin1'));
      const second = await Page.open(tab, base, [kMenu, kMenu + 1, kMenu + 2, kMenu + 3, kTable]);
      await press(second, kMenu, 'h');
      await press(second, kMenu + 2, 'Enter');
      await second.at(kTable);
      check('a reloaded page shows the stored score in the high-score table',
            difference(await second.picture(), readPng(path.join(table, 'table.png'))));
    }
    await recordAndPlay(tab, base);
  } finally {
    await context.close();
    server.close();
  }
  const passed = results.filter(r => r).length;
  console.log(`${passed} passed, ${results.length - passed} failed`);
  return passed === results.length && results.length > 0 ? 0 : 1;
}

main().then(code => process.exit(code), error => {
  console.log('not ok - the page test stopped: ' + (error && error.stack || error));
  process.exit(1);
});
