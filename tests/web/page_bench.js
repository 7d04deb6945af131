// SPDX-License-Identifier: GPL-2.0-or-later
// How fast the page shows its first picture and how much it transfers, on
// this machine: the page served by its own server on 127.0.0.1, loaded in
// headless Chromium with a cold cache (a fresh browser context each run, so
// no HTTP cache and no service worker). Prints the median and the range of
// the runs:
//   - the first picture: from the start of the navigation to the moment the
//     page drew the game's first picture on its canvas (performance.now() in
//     the page, whose origin is the navigation's start);
//   - the transfer: the bytes that came over the network for the page and
//     every file it loaded (headers included), as the browser counts them;
//   - the offline copy: the bytes the service worker fetched once the first
//     picture was shown, until it controlled the page (headers included, as
//     the browser driver counts them);
//   - on large and dense screens, how many of the game's refreshes the page
//     showed a picture for, as the page draws here (this headless browser
//     has no graphics card: its WebGL is SwiftShader, on the CPU, which the
//     page refuses for the 2D context) and through that WebGL taken anyway.
//
//   node page_bench.js SOURCE_DIR PAGE_DIR CHROMIUM [RUNS]
'use strict';

const {chromium} = require('playwright-core');
const {serve, webGlAs} = require('./page_kit');

const [sourceDir, pageDir, chromiumPath, runsText] = process.argv.slice(2);
const kRuns = parseInt(runsText || '15', 10);

const kScreens = [[1280, 800, 3], [3840, 2160, 1], [3840, 2160, 2]];
const kRefreshes = 210;
const kLongestMs = 20000;

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

async function main() {
  const server = await serve(sourceDir, pageDir);
  const browser = await chromium.launch({executablePath: chromiumPath, headless: true,
                                         args: ['--disable-gpu', '--no-first-run', '--disable-background-networking']});
  const first = [], sent = [], files = [], copied = [], shown = [];
  try {
    for (let i = 0; i < kRuns; ++i) {
      const context = await browser.newContext({viewport: {width: 1280, height: 720}});
      const worker = [];
      context.on('requestfinished', request => {
        if (request.serviceWorker()) worker.push(request.sizes().then(s => s.responseBodySize + s.responseHeadersSize));
      });
      const tab = await context.newPage();
      await tab.goto(`${server.base}/vortelix.html`);
      await tab.waitForFunction(() => window.Module && Module.vortelix && Module.vortelix.firstPictureMs() > 0,
                                null, {polling: 5});
      const figures = await tab.evaluate(() => {
        const entries = performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'));
        return {first: Module.vortelix.firstPictureMs(), sent: entries.reduce((sum, e) => sum + e.transferSize, 0),
                files: entries.length};
      });
      first.push(figures.first);
      sent.push(figures.sent);
      files.push(figures.files);
      while (!await tab.evaluate(() => !!navigator.serviceWorker.controller)) await tab.waitForTimeout(20);
      copied.push((await Promise.all(worker)).reduce((sum, n) => sum + n, 0));
      await context.close();
    }
    for (const [width, height, ratio] of kScreens) {
      for (const webgl of [true, false]) shown.push(await showing(browser, server.base, width, height, ratio, webgl));
    }
  } finally {
    await browser.close();
    await server.stop();
  }
  console.log(`${kRuns} cold loads of the page from 127.0.0.1 in headless Chromium:`);
  console.log(`  first picture after navigation: median ${median(first).toFixed(1)} ms ` +
              `(${Math.min(...first).toFixed(1)} to ${Math.max(...first).toFixed(1)})`);
  console.log(`  transferred: median ${(median(sent) / 1024).toFixed(1)} KB in ${median(files)} files ` +
              `(${(Math.min(...sent) / 1024).toFixed(1)} to ${(Math.max(...sent) / 1024).toFixed(1)})`);
  console.log(`  then the offline copy: median ${(median(copied) / 1024).toFixed(1)} KB ` +
              `(${(Math.min(...copied) / 1024).toFixed(1)} to ${(Math.max(...copied) / 1024).toFixed(1)})`);
  console.log(`pictures shown of ${kRefreshes} refreshes:`);
  for (const line of shown) console.log('  ' + line);
}

// The pictures the page showed over kRefreshes refreshes of the opening, on
// a screen of that size and pixel ratio, with the CPU's WebGL taken or not.
async function showing(browser, base, width, height, ratio, webgl) {
  const context = await browser.newContext({viewport: {width, height}, deviceScaleFactor: ratio});
  if (webgl) await webGlAs(context, 'software');
  try {
    const tab = await context.newPage();
    await tab.goto(`${base}/vortelix.html`);
    await tab.waitForFunction(() => window.Module && Module.vortelix && Module.vortelix.refresh() > 30, null,
                              {polling: 10});
    const figures = () => tab.evaluate(() => [Module.vortelix.frames(), Module.vortelix.refresh(),
                                              Module.vortelix.drawing()]);
    const before = await figures();
    const started = Date.now();
    // A page too slow to keep up leaves turns out of the game's time, and
    // may never reach the refreshes: it is given at most kLongestMs.
    await tab.waitForFunction(([r, end]) => Module.vortelix.refresh() >= r || performance.now() > end,
                              [before[1] + kRefreshes, await tab.evaluate(() => performance.now()) + kLongestMs],
                              {polling: 20, timeout: 0});
    const after = await figures();
    return `${width} x ${height} at ratio ${ratio} through ${after[2]}: ${after[0] - before[0]} of ` +
           `${after[1] - before[1]} in ${((Date.now() - started) / 1000).toFixed(1)} s`;
  } finally {
    await context.close();
  }
}

main().catch(error => {
  console.log('the bench stopped: ' + (error && error.stack || error));
  process.exit(1);
});
