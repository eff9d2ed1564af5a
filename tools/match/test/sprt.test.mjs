// The match statistics against figures worked out another way: the
// trinomial LLRs by maximising the likelihood over the one free parameter
// (the draw rate) by ternary search, the pentanomial ones by minimising the
// Lagrange dual, both in Python; the Elo intervals by tools/match_pool.py's
// elo_estimate, the Python tools' own formula.
import { test } from "node:test";
import assert from "node:assert/strict";
import {
  llr, sprtBounds, eloEstimate, tally, sprtState, scoreFromElo, eloFromScore, constrainedDistribution,
  TRINOMIAL_SCORES, PENTANOMIAL_SCORES,
} from "../lib/sprt.mjs";

const close = (actual, expected, tolerance, what) =>
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual}, expected ${expected}`);

test("trinomial LLR matches the independently maximised likelihoods", () => {
  // [losses, draws, wins], elo0, elo1, LLR
  const cases = [
    [[5, 20, 10], 0, 5, 0.15992748223360564],
    [[30, 40, 20], 0, 5, -0.2754810470810014],
    [[12, 50, 14], -3, 3, 0.1009362728342893],
  ];
  for (const [counts, elo0, elo1, expected] of cases) {
    close(llr(counts, TRINOMIAL_SCORES, elo0, elo1), expected, 1e-9, `LLR of ${counts} [${elo0}, ${elo1}]`);
  }
});

test("pentanomial LLR matches the Lagrange dual", () => {
  // pair counts over 0, 1/4, 1/2, 3/4, 1
  const cases = [
    [[1, 4, 10, 6, 2], 0, 5, 0.11039147773912816],
    [[3, 0, 9, 7, 1], 0, 10, 0.11276565429499641],
    [[0, 5, 10, 5, 0], -5, 5, 0],
  ];
  for (const [counts, elo0, elo1, expected] of cases) {
    close(llr(counts, PENTANOMIAL_SCORES, elo0, elo1), expected, 1e-9, `LLR of ${counts} [${elo0}, ${elo1}]`);
  }
});

test("the constrained distribution is a distribution with the asked mean", () => {
  const p = constrainedDistribution([1, 4, 10, 6, 0], PENTANOMIAL_SCORES, scoreFromElo(30));
  close(p.reduce((a, b) => a + b, 0), 1, 1e-12, "sum");
  close(p.reduce((s, x, i) => s + x * PENTANOMIAL_SCORES[i], 0), scoreFromElo(30), 1e-12, "mean");
  assert.equal(p[4], 0, "an unseen score stays unseen while the seen ones straddle the mean");
});

test("one-sided results still give a finite LLR of the right sign", () => {
  // Only wins (or only losses, or only draws) so far: the likelihoods have
  // no constrained maximum without the pseudo-counts.
  const wins = llr([0, 0, 0, 0, 8], PENTANOMIAL_SCORES, 0, 200);
  assert.ok(wins > sprtBounds(0.05, 0.05).upper, `eight won pairs accept +200 over 0: ${wins}`);
  assert.ok(llr([8, 0, 0, 0, 0], PENTANOMIAL_SCORES, 0, 5) < 0);
  assert.ok(Number.isFinite(llr([0, 0, 6, 0, 0], PENTANOMIAL_SCORES, 0, 5)));
  assert.equal(llr([0, 0, 0, 0, 0], PENTANOMIAL_SCORES, 0, 5), 0);
});

test("Wald's bounds", () => {
  const b = sprtBounds(0.05, 0.05);
  close(b.lower, -Math.log(19), 1e-12, "lower");
  close(b.upper, Math.log(19), 1e-12, "upper");
  const c = sprtBounds(0.05, 0.1);
  close(c.lower, Math.log(0.1 / 0.95), 1e-12, "lower, beta 0.1");
  close(c.upper, Math.log(0.9 / 0.05), 1e-12, "upper, beta 0.1");
});

test("Elo and its interval agree with the Python tools' estimate", () => {
  // match_pool.elo_estimate(10, 20, 5) = (49.975494643319976, 76.3511920457062, "+50 +- 76")
  const e = eloEstimate([5, 20, 10], TRINOMIAL_SCORES);
  close(e.elo, 49.975494643319976, 1e-9, "Elo");
  close((e.high - e.low) / 2, 76.3511920457062, 1e-9, "margin");
  close(eloFromScore(scoreFromElo(123.4)), 123.4, 1e-9, "Elo to score and back");
});

test("Elo texts at the edges", () => {
  const cases = [
    [[0, 0, 0], "none yet"],
    // as match_pool.elo_estimate: ">= -19 (95 %)" (p^4 = 0.05: p = 0.4729)
    // and "+191 (95 %: -126 to +inf)", to a tenth
    [[0, 0, 4], ">= -18.9 (95 %)"],
    [[4, 0, 0], "<= +18.9 (95 %)"],
    [[1, 0, 3], "+190.8 (95 %: -126.5 to +inf)"],
  ];
  for (const [counts, text] of cases) assert.equal(eloEstimate(counts, TRINOMIAL_SCORES).text, text);
});

test("tally pairs the games of an opening and leaves a half pair out of the pentanomial", () => {
  const games = [
    { pair: 0, points: 1 }, { pair: 0, points: 0.5 }, // 3/4
    { pair: 1, points: 0 }, { pair: 1, points: 1 },   // 1/2
    { pair: 2, points: 0 },                           // its partner still playing
    { pair: 3, points: 0.5 }, { pair: 3, points: 0.5 }, // 1/2
  ];
  const t = tally(games);
  assert.deepEqual([t.wins, t.draws, t.losses], [2, 3, 2]);
  assert.deepEqual(t.trinomial, [2, 3, 2]);
  assert.deepEqual(t.pentanomial, [0, 0, 2, 1, 0]);
});

test("the verdict follows the bounds, in either model", () => {
  const sprt = { elo0: 0, elo1: 200, alpha: 0.05, beta: 0.05 };
  const won = Array.from({ length: 16 }, (_, i) => ({ pair: i >> 1, points: 1 }));
  assert.equal(sprtState(won, { ...sprt, model: "pentanomial" }).verdict, "H1");
  assert.equal(sprtState(won.slice(0, 6), { ...sprt, model: "pentanomial" }).verdict, null);
  const lost = won.map((g) => ({ ...g, points: 0 }));
  assert.equal(sprtState(lost, { ...sprt, model: "trinomial" }).verdict, "H0");
});

// Wald's bounds promise error rates of at most about alpha and beta. Many
// simulated tests at [0, 40] (seeded, so the same every run) on independent
// games of draw rate 0.4 must keep to them: at elo0 few accept H1, at elo1
// few accept H0.
function simulateTests(trueElo, runs, seed) {
  let state = seed;
  const random = () => { // mulberry32
    state = (state + 0x6d2b79f5) | 0;
    let t = Math.imul(state ^ (state >>> 15), 1 | state);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const s = scoreFromElo(trueElo);
  const draw = 0.4;
  const win = s - draw / 2;
  const game = () => { const r = random(); return r < win ? 2 : r < win + draw ? 1 : 0; };
  const bounds = sprtBounds(0.05, 0.05);
  const verdicts = { H0: 0, H1: 0, none: 0 };
  for (let run = 0; run < runs; run++) {
    const counts = [0, 0, 0, 0, 0];
    let verdict = "none";
    for (let pair = 0; pair < 5000 && verdict === "none"; pair++) {
      counts[game() + game()]++;
      const value = llr(counts, PENTANOMIAL_SCORES, 0, 40);
      if (value >= bounds.upper) verdict = "H1";
      else if (value <= bounds.lower) verdict = "H0";
    }
    verdicts[verdict]++;
  }
  return verdicts;
}

test("simulated tests keep to their error rates", () => {
  // 3000 runs each gave 4.6 % and 5.7 %; 1000 here, whose standard error
  // is 0.7 %: above 7.5 % the test is not the one its bounds promise.
  const atElo0 = simulateTests(0, 1000, 1);
  const atElo1 = simulateTests(40, 1000, 2);
  assert.ok(atElo0.H1 <= 75, `H1 accepted at elo0: ${JSON.stringify(atElo0)}`);
  assert.ok(atElo1.H0 <= 75, `H0 accepted at elo1: ${JSON.stringify(atElo1)}`);
  assert.equal(atElo0.none + atElo1.none, 0, "every test ends within 5000 pairs");
  // Far from both, the test is rarely wrong.
  const clear = simulateTests(100, 50, 3);
  assert.deepEqual([clear.H1, clear.H0], [50, 0]);
});
