// "What a search costs": the same names in a std::map, a std::unordered_map
// and two std::vectors, each lookup's comparisons, the bytes and the time as
// the real containers counted them. The measurement runs in a Web Worker
// (cost-worker.js), so the page never waits for it; each row it sends is
// shown at once, in the table (#cost-table), on the three plots (drawn by
// uPlot), in the sentence under each and in the one under them all
// (#cost-conclusion). This script, the worker, the module and the chart are
// fetched only once the section is opened.

// The CSV's columns, as map-explore --cost --csv writes them.
const COLUMNS = ['container', 'n', 'hit_mean', 'hit_max', 'miss_mean', 'miss_max', 'height',
                 'bytes_per_entry', 'ns_per_lookup'];
// The columns that are counts, shown whole; the others are means, shown to
// three significant digits.
const WHOLE = new Set(['n', 'hit_max', 'miss_max', 'height']);
// Each container as C++ writes it, and as the plots draw it: a colour, a
// dash and a marker, so that the lines differ without colour too. The
// unsorted vector's line is the wider one, and its squares hollow: where the
// two vectors' lines lie on each other (their bytes), both still show.
const LOOKS = {
  map: { said: 'std::map', stroke: '#1a5fb4', dash: [], marker: 'circle' },
  unordered_map: { said: 'std::unordered_map', stroke: '#813d9c', dash: [4, 4],
                   marker: 'diamond' },
  vector: { said: 'std::vector with std::find_if', stroke: '#c01c28', dash: [12, 4],
            marker: 'square', hollow: true, width: 3.5 },
  sorted_vector: { said: 'sorted std::vector with std::lower_bound', stroke: '#26a269',
                   dash: [8, 3, 2, 3], marker: 'triangle' },
};
const REFERENCE = '#5e5c64';
const BOUND = '#241f31';
// The page's figures are in English, whatever language the browser reports.
const LOCALE = 'en-US';

const upTo = document.getElementById('cost-up-to');
const status = document.getElementById('cost-status');
const tableBody = document.querySelector('#cost-table tbody');
const download = document.getElementById('cost-download');
const conclusion = document.getElementById('cost-conclusion');

// The section's own style and the chart's, fetched with it.
for (const file of ['./uPlot.min.css', './cost.css']) {
  const link = document.createElement('link');
  link.rel = 'stylesheet';
  link.href = new URL(file, import.meta.url).href;
  document.head.append(link);
}

// The figures, thousands marked: counts whole, means to three significant
// digits (14.6, 11.2, 2,750). The first number format a page makes loads the
// browser's formats, some tens of milliseconds: made here, in the task that
// runs this script.
const FORMATS = {
  whole: new Intl.NumberFormat(LOCALE, { maximumFractionDigits: 0 }),
  three: new Intl.NumberFormat(LOCALE, { minimumSignificantDigits: 3,
                                         maximumSignificantDigits: 3 }),
};

// The chart makes a number format in the browser's language as it is
// imported, and a language that is no language tag, such as the "C" that a
// browser started under the C locale reports, makes Intl.NumberFormat throw
// a RangeError: for as long as the chart is imported, the page's own
// language stands in for such a one.
function languageTaken() {
  try {
    new Intl.NumberFormat(navigator.language);
    return true;
  } catch (error) {
    if (error instanceof RangeError) {
      return false;
    }
    throw error;
  }
}

async function importChart() {
  if (languageTaken()) {
    return import('./uPlot.esm.js');
  }
  const own = Object.getOwnPropertyDescriptor(navigator, 'language');
  Object.defineProperty(navigator, 'language', { value: LOCALE, configurable: true });
  try {
    return await import('./uPlot.esm.js');
  } finally {
    if (own === undefined) {
      delete navigator.language;
    } else {
      Object.defineProperty(navigator, 'language', own);
    }
  }
}

// The chart is imported once this script has run, so that it is set up in a
// task of its own: as it starts it makes its own number and date formats,
// which cost little now that the first one is made. What follows runs once
// it has come. Without it the table and the sentences are still filled, and
// the status says why the plots are not drawn.
let uPlot = null;
let chartFailed = '';
try {
  ({ default: uPlot } = await importChart());
} catch (error) {
  console.warn(error);
  chartFailed = `The plots could not be drawn (${error.name}: ${error.message});` +
    ' the table has every figure.';
}

// The rows so far: each CSV line as the program wrote it, and its figures
// by column.
let header = '';
let lines = [];
let rows = [];
let worker = null;
const plots = new Map();

function say(text) {
  status.textContent = chartFailed === '' ? text : `${text} ${chartFailed}`;
}

// A figure as the page shows it: a count whole, any other to three
// significant digits.
function shown(value, kind = 'three') {
  return FORMATS[kind].format(Number(value));
}

// A name of C++ (std::map, std::find_if) in code, in a text that holds it.
function withCode(text) {
  return text.split(/(std::\w+)/).filter((part) => part !== '').map(function (part) {
    if (!part.startsWith('std::')) {
      return part;
    }
    const code = document.createElement('code');
    code.textContent = part;
    return code;
  });
}

// Writes a sentence into element, the names of C++ in it as code.
function write(element, text) {
  element.replaceChildren(...withCode(text));
}

function figure(container, n, column) {
  const row = rows.find((each) => each.container === container && Number(each.n) === n);
  return row === undefined || row[column] === '' ? null : Number(row[column]);
}

// The sizes measured so far, smallest first.
function sizes() {
  return [...new Set(rows.map((row) => Number(row.n)))].sort((a, b) => a - b);
}

// Each marker's outline about (x, y), r from its middle to its side, drawn
// on a Path2D: the plots' points and the legend's swatches alike.
const MARKERS = {
  circle(path, x, y, r) {
    path.moveTo(x + r, y);
    path.arc(x, y, r, 0, 2 * Math.PI);
  },
  square(path, x, y, r) {
    path.rect(x - r, y - r, 2 * r, 2 * r);
  },
  diamond(path, x, y, r) {
    path.moveTo(x, y - 1.3 * r);
    path.lineTo(x + 1.3 * r, y);
    path.lineTo(x, y + 1.3 * r);
    path.lineTo(x - 1.3 * r, y);
    path.closePath();
  },
  triangle(path, x, y, r) {
    path.moveTo(x, y - 1.3 * r);
    path.lineTo(x + 1.2 * r, y + 0.8 * r);
    path.lineTo(x - 1.2 * r, y + 0.8 * r);
    path.closePath();
  },
};

// uPlot draws a series' points with the path that this gives: the marker at
// each figure, in the canvas's own pixels.
function markersAt(marker) {
  return function (chart, index, first, last) {
    const r = (chart.series[index].points.size / 2) * devicePixelRatio;
    const path = new Path2D();
    for (let i = first; i <= last; i++) {
      const value = chart.data[index][i];
      if (value !== null && value !== undefined) {
        MARKERS[marker](path, chart.valToPos(chart.data[0][i], 'x', true),
                        chart.valToPos(value, 'y', true), r);
      }
    }
    return { stroke: path, fill: path, clip: null, flags: 0 };
  };
}

// A line of a plot: its label, colour and dash; its marker, filled or
// hollow, or none (the references log2 n and 2·log2(n+1)).
function plotLine(label, { stroke, dash, width = 2, marker = null, hollow = false }) {
  const points = marker === null ? { show: false }
    : { show: true, size: 7, width: 1.5, stroke, fill: hollow ? '#fff' : stroke,
        paths: markersAt(marker) };
  return { label, stroke, dash, width, marker, hollow, points };
}

function containerLines() {
  return Object.values(LOOKS).map((look) => plotLine(look.said, look));
}

function containerData(column, from = 1) {
  const ns = sizes().filter((n) => n >= from);
  return [ns, ...Object.keys(LOOKS).map((container) =>
    ns.map((n) => figure(container, n, column)))];
}

// Each plot: its figure, its lines, its data from the rows, and its
// logarithmic axes.
const PLOTS = {
  compared: {
    label: 'names compared',
    logY: true,
    series: () => [
      plotLine('std::map, at most', { ...LOOKS.map, dash: [1, 3], width: 1.5, hollow: true }),
      plotLine('std::map, on average', LOOKS.map),
      plotLine('log2 n', { stroke: REFERENCE, dash: [16, 4], width: 1.5 }),
      plotLine('2·log2(n+1), the red-black bound',
               { stroke: BOUND, dash: [6, 3, 1, 3, 1, 3], width: 1.5 }),
      plotLine('sorted std::vector with std::lower_bound, on average', LOOKS.sorted_vector),
      plotLine('std::vector with std::find_if, on average', LOOKS.vector),
      plotLine('std::unordered_map, on average', LOOKS.unordered_map),
    ],
    data: () => {
      const ns = sizes();
      return [ns, ns.map((n) => figure('map', n, 'hit_max')),
              ns.map((n) => figure('map', n, 'hit_mean')),
              ns.map((n) => (n > 1 ? Math.log2(n) : null)),
              ns.map((n) => 2 * Math.log2(n + 1)),
              ns.map((n) => figure('sorted_vector', n, 'hit_mean')),
              ns.map((n) => figure('vector', n, 'hit_mean')),
              ns.map((n) => figure('unordered_map', n, 'hit_mean'))];
    },
  },
  // From 10 names on: at n = 1 each round of timing is two lookups and a
  // read of the clock, and the first code of each container that the
  // browser runs, before it has optimised it (the figure says so).
  time: { label: 'ns per lookup', logY: true, series: containerLines,
          data: () => containerData('ns_per_lookup', 10) },
  bytes: { label: 'bytes per entry', logY: false, series: containerLines,
           data: () => containerData('bytes_per_entry') },
};

// The axes in the page's own font, read from the page. uPlot's default names
// eleven families, and as the first plot is drawn the browser looks for each
// one it lacks, one question at a time.
const PAGE_FONT = getComputedStyle(document.body).fontFamily;
const AXIS_FONTS = { font: `12px ${PAGE_FONT}`, labelFont: `bold 12px ${PAGE_FONT}` };

function chartWidth(box) {
  return Math.max(260, Math.min(box.clientWidth, 560));
}

// Each plot is made in a task of its own: the three made at once were one
// task of over 50 ms, in which the page could not take a key.
let drawLater = null;
function drawSoon() {
  drawLater ??= setTimeout(function () {
    drawLater = null;
    draw();
  });
}

function draw() {
  if (uPlot === null) {
    return;
  }
  let made = false;
  for (const [name, plot] of Object.entries(PLOTS)) {
    if (made && !plots.has(name)) {
      drawSoon();
      return;
    }
    const box = document.querySelector(`#cost-${name} .cost-chart`);
    const data = plot.data();
    if (!plots.has(name)) {
      made = true;
      const series = plot.series();
      plots.set(name, new uPlot({
        width: chartWidth(box),
        height: 240,
        legend: { show: false },
        cursor: { show: false },
        // Bytes from zero up, so that the lines' heights compare.
        scales: { x: { time: false, distr: 3 },
                  y: plot.logY ? { distr: 3 } : { range: (chart, low, high) => [0, high * 1.15] } },
        axes: [{ label: 'names held (n)', ...AXIS_FONTS },
               { label: plot.label, size: 70, labelGap: 4, ...AXIS_FONTS }],
        series: [{}, ...series],
      }, data, box));
      box.after(legendOf(series));
    } else {
      plots.get(name).setData(data);
    }
  }
}

// A line's swatch for the key: its dash and its marker, as the plot draws
// them.
function swatchOf(line) {
  const canvas = document.createElement('canvas');
  canvas.className = 'cost-swatch';
  const [width, height] = [36, 14];
  canvas.width = width * devicePixelRatio;
  canvas.height = height * devicePixelRatio;
  const context = canvas.getContext('2d');
  context.scale(devicePixelRatio, devicePixelRatio);
  context.strokeStyle = line.stroke;
  context.lineWidth = line.width;
  context.setLineDash(line.dash);
  context.beginPath();
  context.moveTo(0, height / 2);
  context.lineTo(width, height / 2);
  context.stroke();
  if (line.marker !== null) {
    const path = new Path2D();
    MARKERS[line.marker](path, width / 2, height / 2, line.points.size / 2);
    context.setLineDash([]);
    context.lineWidth = line.points.width;
    context.fillStyle = line.points.fill;
    context.fill(path);
    context.stroke(path);
  }
  return canvas;
}

// The lines' key, in the page's text: the canvas itself is hidden from
// screen readers, which read the figures in the table.
function legendOf(series) {
  const list = document.createElement('ul');
  list.className = 'cost-legend';
  list.setAttribute('aria-hidden', 'true');
  for (const line of series) {
    const item = document.createElement('li');
    item.append(swatchOf(line), ' ', ...withCode(line.label));
    list.append(item);
  }
  return list;
}

window.addEventListener('resize', function () {
  for (const [name, plot] of plots) {
    plot.setSize({ width: chartWidth(document.querySelector(`#cost-${name} .cost-chart`)),
                   height: 240 });
  }
});

// The sentences under the plots and under them all, in the figures at the
// largest n that all four containers have reached.
function tell() {
  const complete = sizes().filter((n) => Object.keys(LOOKS).every((container) =>
    figure(container, n, 'hit_mean') !== null));
  if (complete.length === 0) {
    return;
  }
  const n = complete[complete.length - 1];
  const at = (container, column) => shown(figure(container, n, column));
  const sentence = (name, text) => write(document.querySelector(`#cost-${name} .cost-said`), text);
  sentence('compared', `At ${shown(n, 'whole')} names std::map compared at most` +
    ` ${shown(figure('map', n, 'hit_max'), 'whole')} names, ${at('map', 'hit_mean')} on average` +
    ` (log2 n is ${shown(Math.log2(n))}, the red-black bound 2·log2(n+1)` +
    ` ${shown(2 * Math.log2(n + 1))}); the sorted std::vector with std::lower_bound` +
    ` ${at('sorted_vector', 'hit_mean')}; std::unordered_map ${at('unordered_map', 'hit_mean')};` +
    ` std::find_if in the std::vector ${at('vector', 'hit_mean')} on average, and all` +
    ` ${shown(n, 'whole')} for a missing name.`);
  sentence('time', `At ${shown(n, 'whole')} names a lookup took ${at('map', 'ns_per_lookup')} ns` +
    ` in std::map, ${at('sorted_vector', 'ns_per_lookup')} ns in the sorted std::vector,` +
    ` ${at('unordered_map', 'ns_per_lookup')} ns in std::unordered_map and` +
    ` ${at('vector', 'ns_per_lookup')} ns in the std::vector with std::find_if.`);
  const vectors = figure('vector', n, 'bytes_per_entry') === figure('sorted_vector', n,
    'bytes_per_entry')
    ? `${at('vector', 'bytes_per_entry')} in each std::vector (the entry alone, sorted or not:` +
      ' their two lines are one)'
    : `${at('vector', 'bytes_per_entry')} in the std::vector and` +
      ` ${at('sorted_vector', 'bytes_per_entry')} in the sorted one (the entry alone)`;
  sentence('bytes', `At ${shown(n, 'whole')} names an entry took ${at('map', 'bytes_per_entry')}` +
    ' bytes in std::map (a node: the entry, three links and a colour),' +
    ` ${at('unordered_map', 'bytes_per_entry')} in std::unordered_map (a node and its share of` +
    ` the buckets) and ${vectors}.`);
  write(conclusion, concluded(n));
}

// The conclusion, in the figures at n: the map searches as the sorted vector
// does, in about log2 n comparisons, and where it takes longer for them,
// why.
function concluded(n) {
  const at = (container, column) => shown(figure(container, n, column));
  const searches = `So std::map finds one of ${shown(n, 'whole')} names in` +
    ` ${at('map', 'hit_mean')} comparisons, about log2 n (${shown(Math.log2(n))}), as the sorted` +
    ` std::vector with std::lower_bound does (${at('sorted_vector', 'hit_mean')}), where` +
    ` std::find_if in the std::vector compares ${at('vector', 'hit_mean')} and` +
    ` std::unordered_map hashes the name and compares ${at('unordered_map', 'hit_mean')}.`;
  const map = figure('map', n, 'ns_per_lookup');
  const sorted = figure('sorted_vector', n, 'ns_per_lookup');
  const times = `${shown(map)} ns a lookup in the map and ${shown(sorted)} ns in the sorted` +
    ' vector';
  if (map < 1.1 * sorted) {
    return `${searches} For about the same comparisons the two took about as long: ${times}.`;
  }
  return `${searches} Yet for about the same comparisons the map took ${shown(map / sorted)}` +
    ` times as long, ${times}: each of the map's entries is a node of its own, allocated apart` +
    ' and scattered in memory, and each step down the tree follows a link to the next, where' +
    ' the sorted vector holds its entries side by side in one contiguous array, and each' +
    ' halving works out where the next one is.';
}

function addRow(text) {
  const values = text.trimEnd().split(',');
  const row = Object.fromEntries(COLUMNS.map((column, index) => [column, values[index]]));
  lines.push(text);
  rows.push(row);
  const tr = document.createElement('tr');
  tr.dataset.container = row.container;
  tr.dataset.n = row.n;
  for (const column of COLUMNS) {
    const td = document.createElement('td');
    td.dataset.col = column;
    // Each cell keeps the figure as the CSV gives it, for checks from outside.
    td.dataset.value = row[column];
    if (column === 'container') {
      td.append(...withCode(LOOKS[row.container].said));
    } else if (row[column] !== '') {
      td.textContent = shown(row[column], WHOLE.has(column) ? 'whole' : 'three');
    }
    tr.append(td);
  }
  tableBody.append(tr);
  draw();
  tell();
}

// Measures anew, up to the number of names chosen: a measurement still
// running is stopped.
function measure() {
  worker?.terminate();
  header = '';
  lines = [];
  rows = [];
  tableBody.replaceChildren();
  conclusion.replaceChildren();
  // The plots are drawn empty while the worker starts: the first drawing of
  // a chart is the slow one, and it is then done before any row comes, in a
  // task after the one that set the chart up.
  drawSoon();
  download.disabled = true;
  const started = performance.now();
  const last = Number(upTo.value);
  say('Starting the measurement…');
  worker = new Worker(new URL('./cost-worker.js', import.meta.url), { type: 'module' });
  worker.addEventListener('message', function ({ data }) {
    if (data.header !== undefined) {
      header = data.header;
    } else if (data.measuring !== undefined) {
      const { container, n, done, total } = data.measuring;
      say(`Measuring ${LOOKS[container].said} of ${shown(n, 'whole')} names` +
          ` (${done + 1} of ${total})…`);
    } else if (data.row !== undefined) {
      addRow(data.row);
    } else if (data.finished) {
      download.disabled = false;
      say(`Measured up to ${shown(last, 'whole')} names in` +
          ` ${shown((performance.now() - started) / 1000)} s.`);
    } else if (data.error !== undefined) {
      say(`The measurement stopped: ${data.error}`);
    }
  });
  // An error the worker's own code met comes as a message, above. This is
  // the browser's: an error as the worker's script ran says what it was; a
  // worker whose script, or the module it imports, never came gives none.
  worker.addEventListener('error', function (event) {
    event.preventDefault();
    say(event.message
      ? `The measurement stopped: ${event.message}`
      : 'The measurement could not start: the browser did not get cost-worker.js or the' +
        ' module it imports. If the page is offline, connect, then Measure again.');
  });
  worker.postMessage({ upTo: last });
}

document.getElementById('cost-form').addEventListener('submit', function (event) {
  event.preventDefault();
  measure();
});

// The same CSV as map-explore --cost --csv writes.
download.addEventListener('click', function () {
  const url = URL.createObjectURL(new Blob([header, ...lines], { type: 'text/csv' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = 'map-cost.csv';
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
});

measure();
