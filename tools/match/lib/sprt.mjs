// The statistics of a match: the Elo difference with its 95 % interval and
// the generalised sequential probability ratio test (GSPRT) that decides
// between H0 (elo = elo0) and H1 (elo = elo1).
//
// Elo is logistic Elo throughout: an Elo difference e means an expected
// score per game of 1 / (1 + 10^(-e/400)), and the bounds elo0 and elo1 are
// in the same units.
//
// The results are grouped into units, each with a score in [0, 1]:
//   trinomial:   a game, scored 0, 1/2 or 1 for the first engine;
//   pentanomial: a pair of games on one opening, one with each colour,
//                scored by the first engine's points in both over 2
//                (0, 1/4, 1/2, 3/4, 1), which takes out most of what the
//                opening itself contributes.
// The log-likelihood ratio compares the most likely distributions of the
// unit scores whose means are exactly s0 = score(elo0) and s1 = score(elo1)
// (maximum likelihood under the mean constraint, solved by a Lagrange
// multiplier), with no other assumption on how the units are distributed.

export const TRINOMIAL_SCORES = [0, 0.5, 1];
export const PENTANOMIAL_SCORES = [0, 0.25, 0.5, 0.75, 1];

export function scoreFromElo(elo) {
  return 1 / (1 + Math.pow(10, -elo / 400));
}

export function eloFromScore(score) {
  return -400 * Math.log10(1 / score - 1);
}

// Wald's bounds: accept H0 at or below lower, H1 at or above upper.
export function sprtBounds(alpha, beta) {
  return { lower: Math.log(beta / (1 - alpha)), upper: Math.log((1 - beta) / alpha) };
}

// Pseudo-count per category when the observed scores do not lie on both
// sides of a tested mean (say, only draws so far): the constrained maximum
// would otherwise not exist. It is far below one unit, so it decides nothing
// once both sides have been seen.
const REGULARISATION = 1e-3;

// The distribution over `scores` nearest the observed `counts` (maximum
// likelihood) with mean exactly `mean`: p_i = q_i / (1 + lambda (a_i - mean)),
// q the observed frequencies, lambda the root of sum p_i = 1.
export function constrainedDistribution(counts, scores, mean) {
  const n = counts.reduce((a, b) => a + b, 0);
  const q = counts.map((c) => c / n);
  const d = scores.map((a) => a - mean);
  let lo = -Infinity;
  let hi = Infinity;
  for (let i = 0; i < q.length; i++) {
    if (q[i] === 0) continue;
    if (d[i] > 0) lo = Math.max(lo, -1 / d[i]);
    if (d[i] < 0) hi = Math.min(hi, -1 / d[i]);
  }
  // f(lambda) = sum q_i d_i / (1 + lambda d_i) falls from +inf at lo to -inf at hi.
  const f = (lambda) => q.reduce((s, qi, i) => s + (qi === 0 ? 0 : (qi * d[i]) / (1 + lambda * d[i])), 0);
  let a = lo;
  let b = hi;
  for (let k = 0; k < 200; k++) {
    const mid = (a + b) / 2;
    if (mid === a || mid === b) break;
    if (f(mid) > 0) a = mid;
    else b = mid;
  }
  const lambda = (a + b) / 2;
  return q.map((qi, i) => qi / (1 + lambda * d[i]));
}

function straddles(counts, scores, mean) {
  let below = false;
  let above = false;
  counts.forEach((c, i) => {
    if (c > 0 && scores[i] < mean) below = true;
    if (c > 0 && scores[i] > mean) above = true;
  });
  return below && above;
}

// The GSPRT log-likelihood ratio of H1 against H0 for unit counts over
// `scores` (TRINOMIAL_SCORES or PENTANOMIAL_SCORES).
export function llr(counts, scores, elo0, elo1) {
  const n = counts.reduce((a, b) => a + b, 0);
  if (n === 0) return 0;
  const s0 = scoreFromElo(elo0);
  const s1 = scoreFromElo(elo1);
  let c = counts;
  if (!straddles(c, scores, s0) || !straddles(c, scores, s1)) c = counts.map((x) => x + REGULARISATION);
  const p0 = constrainedDistribution(c, scores, s0);
  const p1 = constrainedDistribution(c, scores, s1);
  return c.reduce((sum, ci, i) => sum + (ci === 0 ? 0 : ci * Math.log(p1[i] / p0[i])), 0);
}

// Mean unit score and its standard error.
function meanAndError(counts, scores) {
  const n = counts.reduce((a, b) => a + b, 0);
  const mean = counts.reduce((s, c, i) => s + c * scores[i], 0) / n;
  const variance = counts.reduce((s, c, i) => s + c * (scores[i] - mean) ** 2, 0) / n;
  return { n, mean, error: Math.sqrt(variance / n) };
}

// The Elo difference of the unit counts and its 95 % interval: the interval
// of the mean score, +- 1.96 standard errors, mapped to Elo. Where the score
// or an end of its interval reaches 0 or 1 that end is infinite; a clean
// sweep has no estimate, only the one-sided 95 % bound of p^n = 0.05 on its
// score p. Returns { elo, low, high, text } (elo null when there is none).
export function eloEstimate(counts, scores) {
  if (counts.every((c) => c === 0)) return { elo: null, low: null, high: null, text: "none yet" };
  const { n, mean, error } = meanAndError(counts, scores);
  if (mean <= 0 || mean >= 1) {
    const bound = eloFromScore(Math.pow(0.05, 1 / n));
    return mean >= 1
      ? { elo: null, low: bound, high: Infinity, text: `>= ${signed(bound)} (95 %)` }
      : { elo: null, low: -Infinity, high: -bound, text: `<= ${signed(-bound)} (95 %)` };
  }
  const elo = eloFromScore(mean);
  const lo = mean - 1.96 * error;
  const hi = mean + 1.96 * error;
  const low = lo <= 0 ? -Infinity : eloFromScore(lo);
  const high = hi >= 1 ? Infinity : eloFromScore(hi);
  const text = Number.isFinite(low) && Number.isFinite(high)
    ? `${signed(elo)} +- ${((high - low) / 2).toFixed(1)} (95 %: ${signed(low)} to ${signed(high)})`
    : `${signed(elo)} (95 %: ${Number.isFinite(low) ? signed(low) : "-inf"} to ${Number.isFinite(high) ? signed(high) : "+inf"})`;
  return { elo, low, high, text };
}

function signed(x) {
  const r = Math.round(x * 10) / 10 + 0; // + 0: no "-0.0"
  return (r >= 0 ? "+" : "") + r.toFixed(1);
}

// The counts of a match for both models. games: records with `pair` (the
// opening pair's number) and `points` (the first engine's 0, 0.5 or 1).
// A pair counts once both its games are over.
export function tally(games) {
  const trinomial = [0, 0, 0];
  const pentanomial = [0, 0, 0, 0, 0];
  const pairs = new Map();
  for (const g of games) {
    trinomial[g.points * 2]++;
    if (!pairs.has(g.pair)) pairs.set(g.pair, []);
    pairs.get(g.pair).push(g.points);
  }
  for (const points of pairs.values()) {
    if (points.length === 2) pentanomial[(points[0] + points[1]) * 2]++;
  }
  return { wins: trinomial[2], draws: trinomial[1], losses: trinomial[0], trinomial, pentanomial };
}

// Everything the runner reports about the test after each game.
export function sprtState(games, { elo0, elo1, alpha, beta, model }) {
  const t = tally(games);
  const counts = model === "trinomial" ? t.trinomial : t.pentanomial;
  const scores = model === "trinomial" ? TRINOMIAL_SCORES : PENTANOMIAL_SCORES;
  const bounds = sprtBounds(alpha, beta);
  const value = llr(counts, scores, elo0, elo1);
  const verdict = value >= bounds.upper ? "H1" : value <= bounds.lower ? "H0" : null;
  return { ...t, llr: value, ...bounds, verdict, estimate: eloEstimate(counts, scores) };
}
