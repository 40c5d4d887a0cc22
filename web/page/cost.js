// "What a search costs": the same names in a std::map, a std::unordered_map
// and two std::vectors, each lookup's comparisons, the bytes and the time as
// the real containers counted them. The measurement runs in a Web Worker
// (cost-worker.js), so the page never waits for it; each row it sends is
// shown at once, in the table (#cost-table), on the three plots (drawn by
// uPlot) and in the sentence under each. This script, the worker, the module
// and the chart are fetched only once the section is opened.

// The CSV's columns, as map-explore --cost --csv writes them.
const COLUMNS = ['container', 'n', 'hit_mean', 'hit_max', 'miss_mean', 'miss_max', 'height',
                 'bytes_per_entry', 'ns_per_lookup'];
// Each container as the sentences name it, and as the plots draw it: a
// colour and a dash, so that the lines differ without colour too.
const LOOKS = {
  map: { said: 'the map', stroke: '#1a5fb4', dash: [] },
  unordered_map: { said: 'the hash table', stroke: '#813d9c', dash: [2, 3] },
  vector: { said: 'the list', stroke: '#c01c28', dash: [10, 4] },
  sorted_vector: { said: 'the sorted list', stroke: '#26a269', dash: [6, 3, 2, 3] },
};
const REFERENCE = '#5e5c64';

const upTo = document.getElementById('cost-up-to');
const status = document.getElementById('cost-status');
const tableBody = document.querySelector('#cost-table tbody');
const download = document.getElementById('cost-download');

// The section's own style and the chart's, fetched with it.
for (const file of ['./uPlot.min.css', './cost.css']) {
  const link = document.createElement('link');
  link.rel = 'stylesheet';
  link.href = new URL(file, import.meta.url).href;
  document.head.append(link);
}

// The figures in English, thousands marked, with at most 0 or 1 decimals.
// The first number format a page makes loads the browser's formats, some
// tens of milliseconds: made here, in the task that runs this script.
const FORMATS = [0, 1].map((digits) =>
  new Intl.NumberFormat('en-US', { maximumFractionDigits: digits }));

// The chart is imported once this script has run, so that it is set up in a
// task of its own: as it starts it makes its own number and date formats,
// which cost little now that the first one is made. What follows runs once
// it has come.
const { default: uPlot } = await import('./uPlot.esm.js');

// The rows so far: each CSV line as the program wrote it, and its figures
// by column.
let header = '';
let lines = [];
let rows = [];
let worker = null;
const plots = new Map();

function say(text) {
  status.textContent = text;
}

function shown(value, digits = 1) {
  return FORMATS[digits].format(Number(value));
}

function figure(container, n, column) {
  const row = rows.find((each) => each.container === container && Number(each.n) === n);
  return row === undefined ? null : Number(row[column]);
}

// The sizes measured so far, smallest first.
function sizes() {
  return [...new Set(rows.map((row) => Number(row.n)))].sort((a, b) => a - b);
}

function plotLine(label, stroke, dash, width = 2) {
  return { label, stroke, dash, width, points: { show: true, size: 5 } };
}

function containerLines() {
  return Object.values(LOOKS).map((look) => plotLine(look.said, look.stroke, look.dash));
}

function containerData(column) {
  const ns = sizes();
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
      plotLine('the map, at most', LOOKS.map.stroke, [1, 3], 1),
      plotLine('the map, on average', LOOKS.map.stroke, []),
      plotLine('log2 n', REFERENCE, [8, 4], 1),
      plotLine('2 log2(n+1), the red-black bound', REFERENCE, [2, 2], 1),
      plotLine('the sorted list, on average', LOOKS.sorted_vector.stroke, LOOKS.sorted_vector.dash),
      plotLine('the list, on average', LOOKS.vector.stroke, LOOKS.vector.dash),
      plotLine('the hash table, on average', LOOKS.unordered_map.stroke, LOOKS.unordered_map.dash),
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
  time: { label: 'ns per lookup', logY: true, series: containerLines,
          data: () => containerData('ns_per_lookup') },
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

// The lines' key, in the page's text: the canvas itself is hidden from
// screen readers, which read the figures in the table.
function legendOf(series) {
  const list = document.createElement('ul');
  list.className = 'cost-legend';
  list.setAttribute('aria-hidden', 'true');
  for (const each of series) {
    const item = document.createElement('li');
    const swatch = document.createElement('span');
    swatch.className = 'cost-swatch';
    swatch.style.borderTopColor = each.stroke;
    swatch.style.borderTopStyle = each.dash.length === 0 ? 'solid' : 'dashed';
    item.append(swatch, ` ${each.label}`);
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

// The sentence under each plot, in the figures at the largest n that all
// four containers have reached.
function tell() {
  const complete = sizes().filter((n) => Object.keys(LOOKS).every((container) =>
    figure(container, n, 'hit_mean') !== null));
  if (complete.length === 0) {
    return;
  }
  const n = complete[complete.length - 1];
  const at = (container, column, digits) => shown(figure(container, n, column), digits);
  const sentence = (name, text) => {
    document.querySelector(`#cost-${name} .cost-said`).textContent = text;
  };
  sentence('compared', `At ${shown(n)} names the map compared at most ${at('map', 'hit_max')}` +
    ` names, ${at('map', 'hit_mean')} on average (log2 n is ${shown(Math.log2(n))}, the` +
    ` red-black bound ${shown(2 * Math.log2(n + 1))}); the sorted list` +
    ` ${at('sorted_vector', 'hit_mean')}; the hash table ${at('unordered_map', 'hit_mean')};` +
    ` the list ${at('vector', 'hit_mean', 0)} on average, and all ${shown(n)} for a missing name.`);
  sentence('time', `At ${shown(n)} names a lookup took ${at('map', 'ns_per_lookup', 0)} ns in` +
    ` the map, ${at('sorted_vector', 'ns_per_lookup', 0)} ns in the sorted list,` +
    ` ${at('unordered_map', 'ns_per_lookup', 0)} ns in the hash table and` +
    ` ${at('vector', 'ns_per_lookup', 0)} ns in the list.`);
  sentence('bytes', `At ${shown(n)} names an entry took ${at('map', 'bytes_per_entry')} bytes in` +
    ` the map (a node: the entry, three links and a colour),` +
    ` ${at('unordered_map', 'bytes_per_entry')} in the hash table (a node and its share of the` +
    ` buckets) and ${at('vector', 'bytes_per_entry')} in each list (the entry alone).`);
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
    td.textContent = row[column];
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
      say(`Measuring ${LOOKS[container].said} of ${shown(n)} names (${done + 1} of ${total})…`);
    } else if (data.row !== undefined) {
      addRow(data.row);
    } else if (data.finished) {
      download.disabled = false;
      say(`Measured up to ${shown(last)} names in` +
          ` ${shown((performance.now() - started) / 1000)} s.`);
    } else if (data.error !== undefined) {
      say(`The measurement stopped: ${data.error}`);
    }
  });
  worker.addEventListener('error', function (event) {
    event.preventDefault();
    say('The measurement could not start: check the connection, then Measure again.');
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
