// "Try it yourself": the experiments of docs/experiments.md, each a lesson
// of its own built from a changed copy of src/. Choosing one shows what it
// changes and why, puts its source under the terminal and runs it there;
// "Back to the lesson" returns to the lesson as shipped. An experiment's
// files are fetched only when it is chosen.

const list = document.getElementById('experiment-list');
const panel = document.getElementById('experiment');
const source = document.getElementById('source');
const shippedSource = Array.from(source.childNodes);
// Beside the terminal: which experiment runs, and what it changed.
const running = document.getElementById('running-experiment');
const runningFact = document.getElementById('running-fact');
const startAgain = document.getElementById('start-again');
const backToLesson = document.getElementById('back-to-lesson');

// Text from the docs, with `code` in backticks shown as code.
function setText(element, text) {
  element.replaceChildren(...text.split('`').map(function (part, index) {
    if (index % 2 === 0) {
      return document.createTextNode(part);
    }
    const code = document.createElement('code');
    code.textContent = part;
    return code;
  }));
}

async function fetched(url, read) {
  const response = await fetch(url);
  if (!response.ok) {
    throw new Error(`the server did not send ${url} (HTTP ${response.status})`);
  }
  return read(response);
}

function mark(chosen) {
  for (const button of list.querySelectorAll('button')) {
    if (button === chosen) {
      button.setAttribute('aria-current', 'true');
    } else {
      button.removeAttribute('aria-current');
    }
  }
}

async function choose(number, button, run) {
  const folder = `experiments/${number}/`;
  mark(button);
  // The choice is named at once, while its files are still on their way.
  panel.querySelector('#experiment-title').replaceChildren(
    ...Array.from(button.childNodes, (node) => node.cloneNode(true)));
  panel.hidden = false;
  // Its lines and its note are shown only once they have come.
  const parts = panel.querySelectorAll('.before, .becomes, .after, .fact');
  parts.forEach((part) => {
    part.hidden = true;
  });
  let experiment;
  let listings;
  try {
    experiment = await fetched(`${folder}experiment.json`, (response) => response.json());
    listings = await fetched(`${folder}source.html`, (response) => response.text());
  } catch (error) {
    // No answer at all, from the network or from the worker's cache: the
    // page is offline, and this experiment was never opened with a network.
    const why = error instanceof TypeError
      ? 'it was not saved for offline use (an experiment is kept once it has been opened ' +
        'with a network)' : error.message;
    setText(panel.querySelector('.introduction'), `The experiment could not be loaded: ${why}.`);
    return;
  }
  parts.forEach((part) => {
    part.hidden = false;
  });
  setText(panel.querySelector('#experiment-title'), experiment.title);
  setText(panel.querySelector('.introduction'), experiment.introduction.join(' '));
  panel.querySelector('.before').textContent = experiment.before;
  panel.querySelector('.after').textContent = experiment.after;
  const facts = () => experiment.fact.map(function (text) {
    const paragraph = document.createElement('p');
    setText(paragraph, text);
    return paragraph;
  });
  panel.querySelector('.fact').replaceChildren(...facts());
  // The same fact by the tree that the experiment runs on.
  runningFact.replaceChildren(...facts());
  runningFact.hidden = false;
  // The page's own build output, from its own folder.
  source.innerHTML = listings;
  setText(running.querySelector('#running-title'), experiment.title);
  running.querySelector('.before').textContent = experiment.before;
  running.querySelector('.after').textContent = experiment.after;
  running.hidden = false;
  startAgain.textContent = `Start experiment ${number} again`;
  backToLesson.hidden = false;
  run(folder);
}

// Lists the experiments; run(folder) runs the lesson whose module is in
// folder ('' for the lesson as shipped) once its source is under the
// terminal.
export function offerExperiments(run) {
  backToLesson.addEventListener('click', function () {
    mark(null);
    panel.hidden = true;
    running.hidden = true;
    runningFact.hidden = true;
    startAgain.textContent = 'Start the lesson again';
    backToLesson.hidden = true;
    source.replaceChildren(...shippedSource);
    run('');
  });

  fetch('experiments/index.json')
    .then((response) => (response.ok ? response.json() : []))
    .then(function (experiments) {
      list.replaceChildren(...experiments.map(function ({ number, title }) {
        const item = document.createElement('li');
        const button = document.createElement('button');
        button.type = 'button';
        setText(button, title);
        button.addEventListener('click', () => choose(number, button, run));
        item.append(button);
        return item;
      }));
    })
    .catch((error) => console.warn(error));
}
