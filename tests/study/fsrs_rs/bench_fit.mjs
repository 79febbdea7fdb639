// Times fsrs-rs's optimizer (the npm package pinned here) on one student's answers, for
// bench/bench_fsrs_fit.cpp, which runs it:
//   node bench_fit.mjs ANSWERS.json
// ANSWERS.json is {"answers": [[question, days since its previous answer, right], ...]}, in the
// order given; the items are made as make_vectors.mjs makes them. Only computeParameters is
// timed. Prints {"items", "seconds", "parameters"} as JSON.
import { readFileSync } from 'node:fs';
import { computeParameters, FSRSBindingItem, FSRSBindingReview } from '@open-spaced-repetition/binding';

const { answers } = JSON.parse(readFileSync(process.argv[2], 'utf8'));
const histories = new Map();
const items = [];
for (const [question, days, right] of answers) {
  const history = histories.get(question) ?? [];
  const first = history.length === 0;
  history.push(new FSRSBindingReview(right ? 3 : 1, first ? 0 : days));
  histories.set(question, history);
  if (!first && days > 0) items.push(new FSRSBindingItem(history.slice()));
}
const start = performance.now();
const parameters = await computeParameters(items, { enableShortTerm: true });
const seconds = (performance.now() - start) / 1000;
process.stdout.write(JSON.stringify({ items: items.length, seconds, parameters }) + '\n');
