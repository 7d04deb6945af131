// SPDX-License-Identifier: GPL-2.0-or-later
// Puts beside the built page what makes it installable and playable offline,
// and the files compressed:
//   - the icons of the data tool (32, 64 and 128 pixels) and from them, by
//     whole-pixel enlargement, the 192 and 512 pixel icons a home screen asks
//     for, and a maskable one of 512 pixels with the icon in its middle;
//   - vortelix.webmanifest;
//   - vortelix-sw.js, the service worker, naming its cache after a digest of
//     every file it keeps, so each build has a cache of its own;
//   - NAME.gz and NAME.br of every file that compresses, for a server to send
//     as they are to a browser that takes them.
//
//   node web_pack.js PAGE_DIR DATA_DIR SOURCE_DIR
//
// Required as a module, it lends its PNG reader.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const kCrcTable = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = kCrcTable[(c ^ b) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// 8-bit RGB PNG pictures, as the game's PNG writer makes them, or RGBA ones
// as a browser's screenshots are (the alpha is dropped); from a file or its
// bytes.
function readPng(file) {
  const data = Buffer.isBuffer(file) ? file : fs.readFileSync(file);
  let at = 8, width = 0, height = 0, bpp = 3;
  const chunks = [];
  while (at < data.length) {
    const length = data.readUInt32BE(at);
    const type = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0) {
        throw new Error(file + ': not an 8-bit RGB or RGBA PNG');
      }
      bpp = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      chunks.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const stride = width * bpp;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? pixels[y * stride + x - bpp] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= bpp && y > 0 ? pixels[(y - 1) * stride + x - bpp] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = (line[x] + predicted) & 255;
    }
  }
  if (bpp === 3) return {width, height, rgb: pixels};
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i) pixels.copy(rgb, i * 3, i * 4, i * 4 + 3);
  return {width, height, rgb};
}

function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, crc]);
}

function writePng(file, {width, height, rgb}) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; ++y) rgb.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  fs.writeFileSync(file, Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw, {level: 9})), chunk('IEND', Buffer.alloc(0))]));
}

function enlarge(picture, times) {
  const width = picture.width * times, height = picture.height * times;
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const from = (Math.floor(y / times) * picture.width + Math.floor(x / times)) * 3;
      picture.rgb.copy(rgb, (y * width + x) * 3, from, from + 3);
    }
  }
  return {width, height, rgb};
}

// The picture in the middle of a square of `size`, filled around with its
// corner's colour: a maskable icon, which a home screen may cut to a circle
// of 80 % of its width, so the picture stays within that circle.
function framed(picture, size) {
  const rgb = Buffer.alloc(size * size * 3);
  for (let i = 0; i < size * size; ++i) picture.rgb.copy(rgb, i * 3, 0, 3);
  const left = (size - picture.width) >> 1, top = (size - picture.height) >> 1;
  for (let y = 0; y < picture.height; ++y) {
    picture.rgb.copy(rgb, ((top + y) * size + left) * 3, y * picture.width * 3, (y + 1) * picture.width * 3);
  }
  return {width: size, height: size, rgb};
}

function pack(pageDir, dataDir, sourceDir) {
  const icons = [];
  for (const size of [32, 64, 128]) {
    const name = `vortelix-${size}.png`;
    fs.copyFileSync(path.join(dataDir, name), path.join(pageDir, name));
    icons.push({name, size});
  }
  for (const [size, from] of [[192, 64], [512, 128]]) {
    const name = `vortelix-${size}.png`;
    writePng(path.join(pageDir, name), enlarge(readPng(path.join(dataDir, `vortelix-${from}.png`)), size / from));
    icons.push({name, size});
  }
  const maskable = 'vortelix-maskable-512.png';
  writePng(path.join(pageDir, maskable), framed(enlarge(readPng(path.join(dataDir, 'vortelix-128.png')), 2), 512));
  icons.push({name: maskable, size: 512, purpose: 'maskable'});

  const manifest = {
    name: 'VORTELIX',
    short_name: 'VORTELIX',
    description: 'A ball-and-paddle arcade game',
    start_url: 'vortelix.html',
    scope: './',
    display: 'fullscreen',
    orientation: 'landscape',
    background_color: '#000000',
    theme_color: '#000000',
    icons: icons.map(({name, size, purpose}) => Object.assign({src: name, sizes: `${size}x${size}`, type: 'image/png'},
                                                               purpose ? {purpose} : {})),
  };
  fs.writeFileSync(path.join(pageDir, 'vortelix.webmanifest'), JSON.stringify(manifest, null, 2) + '\n');

  const kept = ['vortelix.html', 'vortelix.js', 'vortelix.wasm', 'vortelix.data', 'vortelix.webmanifest']
                   .concat(icons.map(icon => icon.name));
  const digest = crypto.createHash('sha256');
  for (const name of kept) digest.update(name + '\0').update(fs.readFileSync(path.join(pageDir, name)));
  const worker = fs.readFileSync(path.join(sourceDir, 'web_sw.js'), 'utf8')
                     .replace('@VERSION@', digest.digest('hex').slice(0, 16))
                     .replace('@FILES@', JSON.stringify(['./'].concat(kept)));
  fs.writeFileSync(path.join(pageDir, 'vortelix-sw.js'), worker);

  // Pictures are compressed already.
  for (const name of kept.concat(['vortelix-sw.js'])) {
    if (name.endsWith('.png')) continue;
    const file = path.join(pageDir, name);
    const bytes = fs.readFileSync(file);
    fs.writeFileSync(file + '.gz', zlib.gzipSync(bytes, {level: 9}));
    fs.writeFileSync(file + '.br', zlib.brotliCompressSync(bytes, {
      params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length},
    }));
  }
}

if (require.main === module) pack(...process.argv.slice(2));

module.exports = {readPng};
