// Writes the page's module script with the small modules of its first
// screen written into it: each is one request, with its headers, on the way
// to the lesson's first screen. Each stays a module of its own in web/page/,
// to be read; inside the script it keeps its own scope, and hands out only
// what it exports, under the same names, which the script exports in turn.
// A module fetched later that imports one of them (--into=page.js) imports
// it from the script instead: the one instance, already run.
// Usage: node inline-modules.js SCRIPT OUTPUT MODULE... (each MODULE after
// the modules it imports)
//        node inline-modules.js --into=NAME SOURCE OUTPUT MODULE...
'use strict';
const fs = require('fs');
const path = require('path');

const into = process.argv[2].startsWith('--into=') ? process.argv[2].slice('--into='.length) : null;
const [script, output, ...modules] = process.argv.slice(into === null ? 2 : 3);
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

if (into !== null) {
  const text = fs.readFileSync(script, 'utf8');
  fs.writeFileSync(output, text.replace(/^(import \{[^}]*\} from )'\.\/([\w-]+\.js)';$/gm,
    (line, start, name) => (modules.includes(name) ? `${start}'./${into}';` : line)));
  process.exit(0);
}

const exported = new Map();
const written = [];
// The imports run only for what they do (a widget's script that sets a
// global), which the script makes in turn, before the modules written in.
const bare = new Set();
for (const name of modules) {
  let text = withoutImports(fs.readFileSync(path.join(folder, name), 'utf8'), exported, name);
  text = text.replace(/^import '\.\/([\w/.-]+)';\n/gm, function (line) {
    bare.add(line);
    return '';
  });
  const names = [...text.matchAll(/^export (?:async function|function|const) (?:\{ )?(\w+)/gm)]
    .map((match) => match[1]);
  text = text.replace(/^export (async function|function|const) /gm, '$1 ');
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
const names = [...exported.values()].flat();
fs.writeFileSync(output, page.slice(0, at) + [...bare].join('') + written.join('') + page.slice(at) +
                 `export { ${names.join(', ')} };\n`);
