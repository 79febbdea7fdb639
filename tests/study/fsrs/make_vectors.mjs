// Writes the expected memory states of the review scheduler's test: for a table of answer
// histories, the stability, difficulty and next interval that ts-fsrs (pinned in
// package-lock.json) gives after each answer, with its default parameters, no fuzz and
// same-day reviews on (the program's settings).
//   npm ci && node make_vectors.mjs > vectors.json
import { fsrs, default_w, Rating, FSRSVersion } from 'ts-fsrs';

const scheduler = fsrs({ enable_fuzz: false, enable_short_term: true, request_retention: 0.9 });

// Each history is a list of [days since the previous answer, right]. A wrong answer is
// "Again", a right one "Good"; the first answer's days are ignored.
const histories = [
  [[0, true]],
  [[0, false]],
  [[0, true], [2, true], [10, true], [30, true], [90, true]],
  [[0, false], [0, false], [1, false], [1, false]],
  [[0, true], [0, true], [0, true]],
  [[0, false], [0, true], [1, true], [3, true]],
  [[0, true], [3, false], [0, true], [1, true], [4, true]],
  [[0, true], [400, true]],
  [[0, true], [400, false]],
  [[0, false], [20, true]],
  [[0, true], [1, true], [1, false], [1, true], [2, false], [5, true]],
  [[0, true], [7, true], [0, false], [0, true]],
];

// And some drawn by a fixed generator, so the table reaches odd states too.
let seed = 20261217;
const next = () => {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
};
for (let h = 0; h < 40; h++) {
  const length = 1 + Math.floor(next() * 12);
  const history = [];
  for (let i = 0; i < length; i++) {
    const gap = next() < 0.3 ? 0 : Math.floor(Math.pow(next(), 3) * 200);
    history.push([gap, next() < 0.7]);
  }
  histories.push(history);
}

const cases = histories.map((history) => {
  let state = null;
  const steps = history.map(([days, right], i) => {
    const t = i === 0 ? 0 : days;
    state = scheduler.next_state(state, t, right ? Rating.Good : Rating.Again);
    return {
      days: t,
      right,
      stability: state.stability,
      difficulty: state.difficulty,
      interval: scheduler.next_interval(state.stability, t),
    };
  });
  return { steps };
});

process.stdout.write(
  JSON.stringify({ generator: `ts-fsrs ${FSRSVersion}`, parameters: default_w, cases }, null, 1) + '\n'
);
