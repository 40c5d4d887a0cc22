// Writes the page's icons, for the manifest that lets it be installed: a
// red-black tree of three nodes, as the page draws the roster's (a black
// root, two red children), in the page's own colours. One list of shapes
// gives the SVG and the PNGs (drawn here, four samples a pixel each way, and
// written with Node's zlib: no image library is needed).
// Usage: node make-icons.js FOLDER (writes icon.svg, icon-192.png, icon-512.png)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

// Shapes on a square of side 1, drawn in order.
const PAPER = '#f6f6f4';
const EDGE = { color: '#555555', width: 0.035 };
const NODE = { width: 0.36, height: 0.2 };
const nodes = [{ x: 0.5, y: 0.3, color: '#1d1d1d' }, { x: 0.27, y: 0.68, color: '#a51d2d' },
  { x: 0.73, y: 0.68, color: '#a51d2d' }];
const edges = [[nodes[0], nodes[1]], [nodes[0], nodes[2]]];

function svg() {
  const lines = edges.map(([from, to]) => `<line x1="${from.x}" y1="${from.y}" x2="${to.x}" ` +
    `y2="${to.y}" stroke="${EDGE.color}" stroke-width="${EDGE.width}"/>`);
  const boxes = nodes.map((node) => `<rect x="${node.x - NODE.width / 2}" ` +
    `y="${node.y - NODE.height / 2}" width="${NODE.width}" height="${NODE.height}" ` +
    `fill="${node.color}"/>`);
  return '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1 1">' +
    `<rect width="1" height="1" fill="${PAPER}"/>${lines.join('')}${boxes.join('')}</svg>\n`;
}

function rgb(color) {
  return [1, 3, 5].map((at) => parseInt(color.slice(at, at + 2), 16));
}

// The colour of the shapes at a point: the last shape that covers it.
function colorAt(x, y) {
  let color = PAPER;
  for (const [from, to] of edges) {
    const dx = to.x - from.x;
    const dy = to.y - from.y;
    const along = Math.max(0, Math.min(1, ((x - from.x) * dx + (y - from.y) * dy) /
                                           (dx * dx + dy * dy)));
    if (Math.hypot(x - from.x - along * dx, y - from.y - along * dy) <= EDGE.width / 2) {
      color = EDGE.color;
    }
  }
  for (const node of nodes) {
    if (Math.abs(x - node.x) <= NODE.width / 2 && Math.abs(y - node.y) <= NODE.height / 2) {
      color = node.color;
    }
  }
  return rgb(color);
}

const CRC_TABLE = Array.from({ length: 256 }, function (_, n) {
  let c = n;
  for (let k = 0; k < 8; k++) {
    c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) {
    c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  }
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

// An 8-bit RGB PNG, each row with filter 0 (none).
function png(size) {
  const SAMPLES = 4;
  const rows = Buffer.alloc(size * (1 + 3 * size));
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const sum = [0, 0, 0];
      for (let sy = 0; sy < SAMPLES; sy++) {
        for (let sx = 0; sx < SAMPLES; sx++) {
          colorAt((x + (sx + 0.5) / SAMPLES) / size, (y + (sy + 0.5) / SAMPLES) / size)
            .forEach((value, channel) => { sum[channel] += value; });
        }
      }
      sum.forEach((value, channel) => {
        rows[y * (1 + 3 * size) + 1 + 3 * x + channel] = Math.round(value / SAMPLES / SAMPLES);
      });
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(rows, { level: 9 })),
    chunk('IEND', Buffer.alloc(0))]);
}

const folder = process.argv[2];
fs.writeFileSync(path.join(folder, 'icon.svg'), svg());
for (const size of [192, 512]) {
  fs.writeFileSync(path.join(folder, `icon-${size}.png`), png(size));
}
