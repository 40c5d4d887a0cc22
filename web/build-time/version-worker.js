// Writes the page's service worker with its build: BUILD, a hash of the
// names and bytes of the page's files, so that any change to the page makes a
// new worker (and a new cache), and FILES, those of them that the first visit
// keeps.
// Usage: node version-worker.js TEMPLATE OUTPUT WEB_FOLDER --keep FILE... --also FILE...
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const [template, output, folder, ...rest] = process.argv.slice(2);
const also = rest.indexOf('--also');
const kept = rest.slice(rest.indexOf('--keep') + 1, also < 0 ? rest.length : also);
const others = also < 0 ? [] : rest.slice(also + 1);

const names = [...kept, ...others].map((file) => path.relative(folder, file).split(path.sep).join('/'))
  .sort();
const hash = crypto.createHash('sha256');
for (const name of names) {
  hash.update(`${name}\n`).update(fs.readFileSync(path.join(folder, name)));
}
const keep = ['./', ...kept.map((file) => path.relative(folder, file).split(path.sep).join('/'))];
const worker = fs.readFileSync(template, 'utf8')
  .replace("'@BUILD@'", () => `'${hash.digest('hex').slice(0, 16)}'`)
  .replace("['@FILES@']", () => JSON.stringify(keep.sort()).replace(/"/g, "'"));
fs.writeFileSync(output, worker);
