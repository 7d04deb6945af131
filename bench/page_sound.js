// SPDX-License-Identifier: GPL-2.0-or-later
// The page's sound latency as the browser reports it: the page is loaded in
// Chromium (headless, its sound going to the sound server PULSE_SERVER
// names), a key starts its sound, and once that runs the page's figures are
// read: WebAudio's baseLatency and outputLatency (null where the browser
// does not give them) and the depth of the page's own node. Five loads.
//
//   NODE_PATH=... node bench/page_sound.js SOURCE_DIR PAGE_DIR CHROMIUM
//
// Prints "base_ms B output_ms O queue_ms Q", each the median of the loads.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const {chromium} = require('playwright-core');
const {serve} = require('../tests/web/page_kit');

const [sourceDir, pageDir, chromiumPath] = process.argv.slice(2);

function median(values) {
  const known = values.filter(v => v !== null).sort((a, b) => a - b);
  return known.length ? (1000 * known[Math.floor((known.length - 1) / 2)]).toFixed(2) : 'none';
}

(async () => {
  const server = await serve(sourceDir, pageDir);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vortelix-page-sound-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
           '--autoplay-policy=no-user-gesture-required'],
  });
  const figures = [];
  try {
    const tab = await context.newPage();
    for (let run = 0; run < 5; ++run) {
      await tab.goto(`${server.base}/vortelix.html`);
      await tab.waitForFunction(() => window.Module && Module.vortelix, null, {timeout: 60000});
      await tab.keyboard.press('Shift');
      await tab.waitForFunction(() => {
        const l = Module.vortelix.soundLatency();
        return l !== null && l.state === 'running';
      }, null, {timeout: 20000});
      // The output latency settles once sound has flowed for a while.
      await tab.waitForTimeout(1000);
      figures.push(await tab.evaluate(() => Module.vortelix.soundLatency()));
    }
  } finally {
    await context.close();
    await server.stop();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  console.log(`base_ms ${median(figures.map(f => f.base))} output_ms ${median(figures.map(f => f.output))}` +
              ` queue_ms ${median(figures.map(f => f.queue))}`);
})().catch(error => {
  console.error('page_sound: ' + error.message);
  process.exit(1);
});
