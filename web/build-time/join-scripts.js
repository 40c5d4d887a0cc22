// Writes the terminal widget's two scripts, xterm.js and its fit addon, as
// one file: one request fewer on the way to the lesson's first screen, each
// with its headers, and one text for brotli to compress. Both are UMD
// bundles that, run as they are, put their class on the window; joined,
// they run one after the other, as two imports would. Each keeps its own
// text whole but its last line, which names a source map that the page
// does not ship. The file starts with V8's hint that all its functions run
// as it loads (as the widget's do, when the first console is made): Chromium
// then compiles them all as the file downloads, off the page's thread,
// rather than one by one on it while the widget starts, in tasks that would
// keep the page from taking a key.
// Usage: node join-scripts.js OUTPUT SCRIPT...
'use strict';
const fs = require('fs');

const [output, ...scripts] = process.argv.slice(2);
const joined = scripts.map((script) => fs.readFileSync(script, 'utf8')
  .replace(/\n\/\/# sourceMappingURL=\S+\s*$/, '\n')).join('');
fs.writeFileSync(output, `//# allFunctionsCalledOnLoad\n${joined}`);
