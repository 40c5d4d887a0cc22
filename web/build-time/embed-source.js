// Writes the program's source into the page when it is built, so that it is
// part of the first paint and readable without JavaScript; for an
// experiment, its listings alone (TEMPLATE "-"), its changed lines marked.
// Usage: node embed-source.js [--experiment=experiment.json] TEMPLATE OUTPUT SOURCE...
'use strict';
const fs = require('fs');
const path = require('path');
const { classify, functionsOf, landmarksOf } = require('./asides.js');

const options = process.argv.slice(2).filter((word) => word.startsWith('--experiment='));
const [template, output, ...sources] = process.argv.slice(2).filter((word) => !options.includes(word));
// The lines an experiment changed, in the one file it changes.
const experiment = options.length > 0
  ? JSON.parse(fs.readFileSync(options[0].slice('--experiment='.length), 'utf8')) : null;
function changed(name, number) {
  return experiment !== null && path.basename(experiment.file) === name &&
    experiment.changed.includes(number);
}

function escape(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

// main.cpp first: the lesson itself; then the rest by name.
const files = sources.map((file) => ({ file, name: path.basename(file) }))
  .sort((a, b) => (a.name === 'main.cpp' ? -1 : b.name === 'main.cpp' ? 1
                   : a.name.localeCompare(b.name)));

const texts = new Map(files.map(({ file }) => [file, fs.readFileSync(file, 'utf8').split(/(?<=\n)/)]));
// The program's own functions, whose calls the page follows into their bodies.
const functions = functionsOf(Array.from(texts.values()));

function attribute(name, value) {
  return ` data-${name}="${escape(value).replace(/"/g, '&quot;').replace(/\n/g, '&#10;')}"`;
}

// A line's landmarks (asides.js) as its data- attributes, for the page to
// read; lists are one item a line.
function landmarkAttributes(mark) {
  return (mark.main ? attribute('main', '') : '') + (mark.pause ? attribute('pause', '') : '') +
    (mark.end ? attribute('end', '') : '') + (mark.handler ? attribute('handler', '') : '') +
    (mark.defines ? attribute('defines', mark.defines) : '') +
    (mark.body ? attribute('body', mark.body) : '') +
    (mark.calls ? attribute('calls', mark.calls.join('\n')) : '') +
    (mark.lists ? attribute('lists', '') : '') +
    (mark.statements ? attribute('statements', mark.statements.join('\n')) : '') +
    (mark.adds ? attribute('adds', mark.adds.join('\n')) : '');
}

const listings = files.map(function ({ file, name }) {
  // Each line is an element of its own, so that the page can mark the
  // lines that ran (its number is its place in the listing); the lines that are not about the map carry
  // the class aside, the first of each group its note, and the map's
  // operations the class map.
  const lines = texts.get(file);
  const kinds = classify(lines);
  const marks = landmarksOf(lines, functions);
  return listingOf(name, lines.map(function (line, index) {
    const classes = ['line'];
    if (changed(name, index + 1)) {
      classes.push('changed');
    }
    if (kinds[index].kind !== null) {
      classes.push('aside');
    }
    if (kinds[index].map) {
      classes.push('map');
    }
    // The note stands over its group, indented as its first line is.
    const indent = /^[ \t]*/.exec(line)[0];
    const note = kinds[index].note === null ? ''
      : ` data-aside="${escape(kinds[index].note).replace(/"/g, '&quot;')}"` +
        (indent ? ` data-indent="${indent}"` : '');
    return `<span class="${classes.join(' ')}"${note}${landmarkAttributes(marks[index])}>` +
      `${escape(line)}</span>`;
  }));
}).join('\n');

function listingOf(name, lines) {
  const id = 'source-' + name.replace(/[^A-Za-z0-9]/g, '-');
  // A listing scrolls inside itself: it takes the focus, so that the
  // keyboard can scroll it too, and is named by its heading.
  return `<h3 id="${id}">src/${escape(name)}</h3>\n` +
    `<pre tabindex="0" role="region" aria-labelledby="${id}" data-file="${escape(name)}">` +
    `<code>${lines.join('')}</code></pre>`;
}

if (template === '-') {
  fs.writeFileSync(output, listings + '\n');
  process.exit(0);
}
const page = fs.readFileSync(template, 'utf8');
if (!page.includes('<!-- source -->')) {
  throw new Error(`${template} has no <!-- source --> to replace`);
}
fs.writeFileSync(output, page.replace('<!-- source -->', () => listings));
