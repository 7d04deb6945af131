// The page's sound latency as the browser reports it: the page is loaded in
// Chromium (headless, its sound going to the sound server PULSE_SERVER
// names), a key starts its sound, and once that runs the page's figures are
// read: WebAudio's baseLatency and outputLatency (null where the browser
// does not give them) and the depth of the page's own node. Five loads.
//
//   NODE_PATH=... node bench/page_sound.js PAGE_DIR CHROMIUM
//
// Prints "base_ms B output_ms O queue_ms Q", each the median of the loads.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const {chromium} = require('playwright-core');

const [pageDir, chromiumPath] = process.argv.slice(2);

function serve(dir) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
  const server = http.createServer((request, response) => {
    const file = path.join(dir, path.basename(new URL(request.url, 'http://127.0.0.1').pathname));
    if (!fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function median(values) {
  const known = values.filter(v => v !== null).sort((a, b) => a - b);
  return known.length ? (1000 * known[Math.floor((known.length - 1) / 2)]).toFixed(2) : 'none';
}

(async () => {
  const server = await serve(pageDir);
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
      await tab.goto(`http://127.0.0.1:${server.address().port}/vortelix.html`);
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
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  console.log(`base_ms ${median(figures.map(f => f.base))} output_ms ${median(figures.map(f => f.output))}` +
              ` queue_ms ${median(figures.map(f => f.queue))}`);
})().catch(error => {
  console.error('page_sound: ' + error.message);
  process.exit(1);
});
