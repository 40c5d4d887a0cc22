// Writes the page's module script with some of the small modules that it
// alone imports written into it: each is one request, with its headers, on
// the way to the lesson's first screen. Each stays a module of its own in
// web/page/, to be read; inside the script it keeps its own scope, and
// hands out only what it exports, under the same names.
// Usage: node inline-modules.js SCRIPT OUTPUT MODULE... (each MODULE after
// the modules it imports)
'use strict';
const fs = require('fs');
const path = require('path');

const [script, output, ...modules] = process.argv.slice(2);
const folder = path.dirname(script);
const IMPORT = /^import \{([^}]*)\} from '\.\/([\w-]+\.js)';\n/gm;

function fail(why) {
  throw new Error(`inline-modules.js: ${why}`);
}

// Takes out the imports of the modules written in, checking that each name
// asked for is one that the module exports.
function withoutImports(text, exported, where) {
  return text.replace(IMPORT, function (line, names, name) {
    if (!modules.includes(name)) {
      return line;
    }
    if (!exported.has(name)) {
      fail(`${where} imports ${name} before it is written in`);
    }
    for (const asked of names.split(',').map((word) => word.trim())) {
      if (!exported.get(name).includes(asked)) {
        fail(`${where} imports ${asked}, which ${name} does not export`);
      }
    }
    return '';
  });
}

const exported = new Map();
const written = [];
for (const name of modules) {
  let text = withoutImports(fs.readFileSync(path.join(folder, name), 'utf8'), exported, name);
  const names = [...text.matchAll(/^export (?:function|const) (\w+)/gm)].map((match) => match[1]);
  text = text.replace(/^export (function|const) /gm, '$1 ');
  if (/^(export|import)\b/m.test(text)) {
    fail(`${name} imports or exports in a way this script does not write in`);
  }
  exported.set(name, names);
  written.push(`// ${name}\nconst { ${names.join(', ')} } = (() => {\n${text}\n` +
               `return { ${names.join(', ')} };\n})();\n`);
}

const page = withoutImports(fs.readFileSync(script, 'utf8'), exported, path.basename(script));
for (const name of [...exported.values()].flat()) {
  if (new RegExp(`^(?:async )?(?:function|const|let|var|class) ${name}\\b`, 'm').test(page)) {
    fail(`${name} is a name of ${path.basename(script)} too`);
  }
}
if (modules.some((name) => page.includes(`'./${name}'`))) {
  fail('a module written in is still imported');
}
// After the script's own imports, which a module runs first.
const lastImport = [...page.matchAll(/^import .*;\n/gm)].pop();
const at = lastImport ? lastImport.index + lastImport[0].length : 0;
fs.writeFileSync(output, page.slice(0, at) + written.join('') + page.slice(at));
