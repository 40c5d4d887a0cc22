// Writes the page's style sheets into the page itself as it is sent: each
// <link rel="stylesheet"> of the page becomes a <style> holding that sheet
// as built. The first paint needs them all, and a sheet of its own is one
// more request, with its headers, before it. The sheets stay files of
// their own in web/page/, to be read.
// Usage: node inline-styles.js PAGE WEB_FOLDER (PAGE is rewritten)
'use strict';
const fs = require('fs');
const path = require('path');

const [page, folder] = process.argv.slice(2);
const html = fs.readFileSync(page, 'utf8');
const inlined = html.replace(/<link rel="stylesheet" href="([^"]+)">\n?/g, function (link, name) {
  const sheet = fs.readFileSync(path.join(folder, name), 'utf8').trimEnd();
  if (sheet.includes('</style')) {
    throw new Error(`${name} cannot go inside a <style>`);
  }
  return `<style>${sheet}</style>\n`;
});
fs.writeFileSync(page, inlined);
