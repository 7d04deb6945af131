// SPDX-License-Identifier: GPL-2.0-or-later
// A new build published where the page is served: the page, kept offline
// by its service worker after one visit, must be the new build at the next
// load, and then load and run offline as the new build.
'use strict';

const fs = require('fs');
const path = require('path');
const {serve, difference, Page, check} = require('./page_kit');
const {pack, cacheName} = require('./pack_checks');

const kMark = '<meta name="vortelix-test-build" content="new">';

// The build of the page and of its script, as their marks tell.
function build(tab) {
  return tab.evaluate(() => {
    const mark = document.querySelector('meta[name="vortelix-test-build"]');
    return (mark ? mark.content : 'old') + ' page, ' + (window.vortelixTestBuild || 'old') + ' script';
  });
}
const kNew = 'new page, new script';

// Until the worker of the cache `name` controls the page: it removes every
// other cache once it has kept its files and taken over.
async function keptBy(tab, name) {
  for (;;) {
    const kept = await tab.evaluate(async cache => {
      const names = (await caches.keys()).filter(n => n.startsWith('vortelix-'));
      return !!navigator.serviceWorker.controller && names.length === 1 && names[0] === cache;
    }, name);
    if (kept) return;
    await tab.waitForTimeout(50);
  }
}

async function run(env) {
  const served = pack(env, 'served');
  let server = await serve(env.sourceDir, served);
  const base = server.base;
  const context = await env.browser.newContext({viewport: {width: 1024, height: 700}});
  try {
    const tab = await context.newPage();
    const first = await Page.open(tab, base, [1]);
    await first.at(1);
    await first.go();
    await keptBy(tab, cacheName(served));

    // The new build is copied in with its service worker last, as a copy of
    // the folder may well do: the page must be the new one even while the
    // worker that kept the old one is still in charge.
    const next = pack(env, 'next', dir => {
      const html = path.join(dir, 'vortelix.html');
      fs.writeFileSync(html, fs.readFileSync(html, 'utf8').replace('<head>', '<head>\n' + kMark));
      fs.appendFileSync(path.join(dir, 'vortelix.js'), '\nvar vortelixTestBuild = "new";\n');
    });
    const files = fs.readdirSync(next);
    const publish = names => names.forEach(n => fs.copyFileSync(path.join(next, n), path.join(served, n)));
    publish(files.filter(n => !n.startsWith('vortelix-sw.js')));
    const again = await Page.open(tab, base, [1]);
    await again.at(1);
    const loaded = await build(tab);
    check('a new build published is the page at the next load', loaded === kNew ? null : `it was the ${loaded}`);
    check('the new build runs', difference(await again.picture(), env.opening));

    publish(files.filter(n => n.startsWith('vortelix-sw.js')));
    const last = await Page.open(tab, base, [1]);
    await last.at(1);
    await last.go();
    await keptBy(tab, cacheName(next));
    await server.stop();
    server = null;
    await context.setOffline(true);
    const offline = await Page.open(tab, base, [1]);
    await offline.at(1);
    check('offline, the page is the new build and runs',
          await build(tab) === kNew ? difference(await offline.picture(), env.opening) : `the ${await build(tab)} loaded`);
  } finally {
    await context.close();
    if (server) await server.stop();
  }
}

module.exports = {run};
