// SPDX-License-Identifier: GPL-2.0-or-later
// What the build puts beside the page (src/host/web/web_pack.js): the
// service worker's cache is named after the files it keeps, so the same
// build keeps the same cache and a changed one brings a new cache; the
// compressed files are the files; the manifest names the icons it brings;
// the page's server sends a file in the encoding the browser takes, or as it
// is, and nothing from outside the page's folder.
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const http = require('http');
const {spawnSync} = require('child_process');
const {check, readPng} = require('./page_kit');

const kBuilt = ['vortelix.html', 'vortelix.js', 'vortelix.wasm', 'vortelix.data'];

// Packs a copy of the built page, changed by `change`; answers its folder.
function pack(env, name, change) {
  const dir = path.join(env.workDir, name);
  fs.rmSync(dir, {recursive: true, force: true});
  fs.mkdirSync(dir, {recursive: true});
  for (const file of kBuilt) fs.copyFileSync(path.join(env.pageDir, file), path.join(dir, file));
  if (change) change(dir);
  const run = spawnSync(process.execPath, [path.join(env.sourceDir, 'src/host/web/web_pack.js'), dir, env.dataDir,
                                           path.join(env.sourceDir, 'src/host/web')], {encoding: 'utf8'});
  if (run.status !== 0) throw new Error(`web_pack.js ended with ${run.status}: ${run.stderr}`);
  return dir;
}

function cacheName(dir) {
  const worker = fs.readFileSync(path.join(dir, 'vortelix-sw.js'), 'utf8');
  const found = worker.match(/const kCache = '(vortelix-[0-9a-f]+)'/);
  return found ? found[1] : null;
}

function packed(env) {
  const first = pack(env, 'pack-first');
  const again = pack(env, 'pack-again');
  const changed = pack(env, 'pack-changed', dir => fs.appendFileSync(path.join(dir, 'vortelix.js'), '\n'));
  const names = [cacheName(first), cacheName(again), cacheName(changed)];
  check('the same build keeps its cache, a changed one brings another',
        names[0] && names[0] === names[1] && names[2] && names[2] !== names[0] ? null : `caches ${names.join(', ')}`);

  const wrong = [];
  for (const file of kBuilt) {
    const bytes = fs.readFileSync(path.join(first, file));
    if (!zlib.gunzipSync(fs.readFileSync(path.join(first, file + '.gz'))).equals(bytes)) wrong.push(file + '.gz');
    if (!zlib.brotliDecompressSync(fs.readFileSync(path.join(first, file + '.br'))).equals(bytes)) wrong.push(file + '.br');
  }
  check('the compressed files hold the files', wrong.length ? wrong.join(', ') + ' differ' : null);

  const manifest = JSON.parse(fs.readFileSync(path.join(first, 'vortelix.webmanifest'), 'utf8'));
  const missing = manifest.icons.filter(icon => !fs.existsSync(path.join(first, icon.src))).map(icon => icon.src);
  const sizes = manifest.icons.map(icon => icon.sizes);
  check('the manifest: full screen, landscape, icons up to 512 pixels, all there',
        manifest.display === 'fullscreen' && manifest.orientation === 'landscape' && sizes.includes('192x192') &&
                sizes.includes('512x512') && missing.length === 0
            ? null
            : `${JSON.stringify(manifest)}; missing ${missing}`);

  // A home screen may show a maskable icon cut to the circle of 80 % of its
  // width: the whole picture must lie within it, one colour outside.
  const mask = manifest.icons.find(icon => icon.purpose === 'maskable');
  let masked = mask ? null : 'no maskable icon';
  if (mask) {
    const icon = readPng(path.join(first, mask.src));
    const picture = readPng(path.join(env.dataDir, 'vortelix-128.png'));
    const at = (x, y) => icon.rgb.subarray((y * icon.width + x) * 3, (y * icon.width + x) * 3 + 3);
    const radius = icon.width * 0.4, middle = icon.width / 2;
    for (let y = 0; y < icon.height && !masked; ++y) {
      for (let x = 0; x < icon.width && !masked; ++x) {
        const outside = Math.hypot(x + 0.5 - middle, y + 0.5 - middle) > radius;
        if (outside && !at(x, y).equals(at(0, 0))) masked = `(${x}, ${y}) lies outside the circle but is drawn`;
      }
    }
    const big = (icon.width >> 1) - picture.width;
    const corner = icon.rgb.subarray((big * icon.width + big) * 3, (big * icon.width + big) * 3 + 3);
    if (!masked && (icon.width !== 512 || !corner.equals(picture.rgb.subarray(0, 3)))) {
      masked = `a ${icon.width} pixel icon without the picture in its middle`;
    }
  }
  check('a maskable icon of 512 pixels holds the icon within the circle a home screen keeps', masked);
}

function get(base, name, encodings, more) {
  return new Promise((resolve, reject) => {
    const headers = Object.assign(encodings === null ? {} : {'Accept-Encoding': encodings}, more || {});
    http.get(`${base}/${name}`, {headers}, response => {
      const chunks = [];
      response.on('data', c => chunks.push(c));
      response.on('end', () => resolve({status: response.statusCode, encoding: response.headers['content-encoding'] || '',
                                        tag: response.headers.etag, body: Buffer.concat(chunks)}));
    }).on('error', reject);
  });
}

async function serving(env) {
  const wasm = fs.readFileSync(path.join(env.pageDir, 'vortelix.wasm'));
  const cases = [['br;q=1, gzip', 'br'], ['gzip, deflate', 'gzip'], ['br;q=0, gzip', 'gzip'], ['identity', ''],
                 [null, '']];
  for (const [asked, expected] of cases) {
    const answer = await get(env.base, 'vortelix.wasm', asked);
    let body = answer.body;
    if (answer.encoding === 'br') body = zlib.brotliDecompressSync(body);
    if (answer.encoding === 'gzip') body = zlib.gunzipSync(body);
    check(`the server, asked for ${JSON.stringify(asked)}, sends ${expected || 'the file as it is'}`,
          answer.status === 200 && answer.encoding === expected && body.equals(wasm) ? null
              : `status ${answer.status}, encoding ${JSON.stringify(answer.encoding)}, ${body.length} bytes`);
  }
  const first = await get(env.base, 'vortelix.wasm', 'br');
  const again = await get(env.base, 'vortelix.wasm', 'br', {'If-None-Match': first.tag});
  const plain = await get(env.base, 'vortelix.wasm', null, {'If-None-Match': first.tag});
  check('the server answers an unchanged file\'s check with 304, for that encoding only',
        again.status === 304 && again.body.length === 0 && plain.status === 200 ? null
            : `${again.status} with ${again.body.length} bytes, then ${plain.status} for the plain file`);
  const outside = await Promise.all(['..%2Fvortelix', '../CMakeCache.txt', 'vortelix.wasm.br'].map(n => get(env.base, n, null)));
  check('the server sends nothing from outside the page\'s files',
        outside.every(a => a.status === 404) ? null : `statuses ${outside.map(a => a.status)}`);
}

async function run(env) {
  packed(env);
  await serving(env);
}

module.exports = {run, pack, cacheName};
