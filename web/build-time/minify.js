// Writes a script, a style sheet or the page itself as it is sent: without
// its comments, a script or a style sheet without its layout too, and a
// script with its local names shortened (terser, at the version the
// lockfile pins). The page's files in web/ stay as they are written, to be
// read; what a learner's browser fetches first is counted in bytes
// (docs/performance.md). A script stays the ES module it was, with the same
// imports and exports.
// Usage: node minify.js TERSER SOURCE OUTPUT (OUTPUT may be SOURCE)
'use strict';
const fs = require('fs');

const [terserPath, source, output] = process.argv.slice(2);
const text = fs.readFileSync(source, 'utf8');

// A style sheet: comments gone (but a licence's, which its copies must
// keep), and the spaces around its braces and semicolons; a space elsewhere
// may be a selector's, and stays.
function minifiedCss(css) {
  return css.replace(/\/\*[\s\S]*?\*\//g, (comment) => (/Copyright/.test(comment) ? comment : ''))
    .replace(/\s+/g, ' ')
    .replace(/\s*([{};])\s*/g, '$1')
    .trim() + '\n';
}

// A page: its comments gone, which are for its reader in web/page/, and
// the indentation of its lines, but in a <pre>, whose spaces are its text.
function minifiedHtml(html) {
  return html.replace(/<!--[\s\S]*?-->\n?/g, '').split(/(<pre[\s\S]*?<\/pre>)/)
    .map((part) => (part.startsWith('<pre') ? part : part.replace(/\n[ \t]+/g, '\n')))
    .join('');
}

async function main() {
  if (source.endsWith('.html')) {
    fs.writeFileSync(output, minifiedHtml(text));
    return;
  }
  if (source.endsWith('.css')) {
    fs.writeFileSync(output, minifiedCss(text));
    return;
  }
  const { minify } = require(terserPath);
  // A licence's comment stays, as in a style sheet.
  const result = await minify(text, { module: true, compress: { passes: 2 }, mangle: true,
                                      format: { comments: /Copyright/ } });
  fs.writeFileSync(output, result.code + '\n');
}

main().catch((error) => {
  console.error(`minify.js: ${source}: ${error.message}`);
  process.exit(1);
});
