// Fits FSRS-6 with fsrs-rs's optimizer (the npm package @open-spaced-repetition/binding,
// pinned in package-lock.json) to the answers of the synthetic students in journals.json, on
// fsrs-rs's time-series split, and writes what the fit's test compares with:
//   npm install && node make_vectors.mjs journals.json > vectors.json
// (npm ci refuses this lock file: it names optional packages for other platforms that were
// never published at this version; npm install keeps it as it is.)
//
// Each answer of journals.json is [question, days since the question's previous answer,
// right]; a wrong answer is "Again" (1), a right one "Good" (3). As fsrs-rs reads a review
// history, each answer after a question's first that comes a day or more after the one before
// is one item, with the question's earlier answers as its history; the items are in the order
// the answers were given. fsrs-rs's split cuts them into 6 equal segments (the last takes the
// remainder): fold i (0 to 4) is fitted on segments 0 to i and tested on segment i + 1.
//
// For each student: the parameters fsrs-rs fits on each fold (computeParameters) and on all
// the items; its retrievability before every test item (its own memory states, walked by
// nextStates, and its forgetting curve), fold by fold; and the log loss and RMSE(bins) of
// those on the test items, as fsrs-rs defines them (inference.rs, dataset.rs). The binding's
// own evaluateWithTimeSeriesSplits is not used: before splitting, it puts every first
// interval ahead of the other items, so its segments are not in time order.
import { readFileSync } from 'node:fs';
import { computeParameters, FSRSBinding, FSRSBindingItem, FSRSBindingReview } from '@open-spaced-repetition/binding';

function itemsOf(answers) {
  const histories = new Map();
  const items = [];
  for (const [question, days, right] of answers) {
    const history = histories.get(question) ?? [];
    const first = history.length === 0;
    history.push([right ? 3 : 1, first ? 0 : days]);
    histories.set(question, history);
    if (!first && days > 0) items.push(history.slice());
  }
  return items;
}

const bindingItem = (reviews) => new FSRSBindingItem(reviews.map(([r, t]) => new FSRSBindingReview(r, t)));

// fsrs-rs's retrievability before an item's last review.
function recall(fsrs, w, reviews) {
  let state = null;
  for (const [rating, deltaT] of reviews.slice(0, -1)) {
    const next = fsrs.nextStates(state, 0.9, deltaT);
    state = (rating === 1 ? next.again : next.good).memory;
  }
  const decay = -w[20];
  const factor = Math.pow(0.9, 1 / decay) - 1;
  const t = reviews[reviews.length - 1][1];
  return Math.pow(1 + (factor * t) / state.stability, decay);
}

// fsrs-rs's bin of an item (FSRSItem::r_matrix_index).
function bin(reviews) {
  const current = reviews[reviews.length - 1];
  const deltaBin = Math.round(2.48 * Math.pow(3.62, Math.floor(Math.log(current[1]) / Math.log(3.62))) * 100);
  const length = reviews.filter(([, t]) => t > 0).length + 1;
  const lengthBin = Math.round(1.99 * Math.pow(1.89, Math.floor(Math.log(length) / Math.log(1.89))));
  const lapses = reviews.slice(0, -1).filter(([r, t]) => r === 1 && t > 0).length;
  const lapseBin = lapses === 0 ? 0 : Math.round(1.65 * Math.pow(1.73, Math.floor(Math.log(lapses) / Math.log(1.73))));
  return `${deltaBin},${lengthBin},${lapseBin}`;
}

function scores(items, recalls) {
  let loss = 0;
  const bins = new Map();
  items.forEach((reviews, k) => {
    const p = recalls[k];
    const y = reviews[reviews.length - 1][0] > 1 ? 1 : 0;
    loss -= y * Math.log(p) + (1 - y) * Math.log(1 - p);
    const key = bin(reviews);
    const b = bins.get(key) ?? { p: 0, y: 0, n: 0 };
    b.p += p;
    b.y += y;
    b.n += 1;
    bins.set(key, b);
  });
  let squares = 0;
  for (const b of bins.values()) squares += Math.pow(b.p / b.n - b.y / b.n, 2) * b.n;
  return { logLoss: loss / items.length, rmseBins: Math.sqrt(squares / items.length) };
}

const options = { enableShortTerm: true };
const journals = JSON.parse(readFileSync(process.argv[2], 'utf8'));
const students = [];
for (const student of journals.students) {
  const items = itemsOf(student.answers);
  const segment = Math.floor(items.length / 6);
  const folds = [];
  const testItems = [];
  const testRecall = [];
  for (let i = 0; i < 5; i++) {
    const w = await computeParameters(items.slice(0, (i + 1) * segment).map(bindingItem), options);
    folds.push(w);
    const fsrs = new FSRSBinding(w);
    const test = items.slice((i + 1) * segment, i === 4 ? items.length : (i + 2) * segment);
    for (const reviews of test) {
      testItems.push(reviews);
      testRecall.push(recall(fsrs, w, reviews));
    }
  }
  const parameters = await computeParameters(items.map(bindingItem), options);
  students.push({
    name: student.name,
    items: items.length,
    folds,
    parameters,
    ...scores(testItems, testRecall),
    testRecall: testRecall.map((r) => Number(r.toPrecision(7))),
  });
}
const { version } = JSON.parse(
  readFileSync(new URL('node_modules/@open-spaced-repetition/binding/package.json', import.meta.url), 'utf8')
);
process.stdout.write(
  JSON.stringify({ generator: `@open-spaced-repetition/binding ${version} (fsrs-rs 6.5.0)`, students }) + '\n'
);
