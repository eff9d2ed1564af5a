// The review's numbers in one place, the same as the engine's own annotate
// command: a search score becomes an expected score on a win-probability
// curve, W(cp) = 1 / (1 + 10^(-cp / 400)) from the mover's side (a mate for
// the mover 1, against him 0), counted in millionths of a point and rounded.
// A move's loss is W before it (the best move's score) minus W after it,
// never below 0: 0.05 or more is an inaccuracy (?!, $6), 0.10 or more a
// mistake (?, $2), 0.20 or more a blunder (??, $4). The engine's best move
// and the only legal move are never marked and lose nothing; a move that
// does not mate where a mate in one was there is a blunder whatever its loss.
// Scores are UCI's, from the side to move: {cp: N} or {mate: N}.

export const SCALE = 1000000
export const CLASSES = [
  // [name, least loss in millionths, mark, NAG]
  ["blunder", 200000, "??", 4],
  ["mistake", 100000, "?", 2],
  ["inaccuracy", 50000, "?!", 6],
]
export const MARK = Object.fromEntries(CLASSES.map(([name, , mark]) => [name, mark]))
export const NAG = Object.fromEntries(CLASSES.map(([name, , , nag]) => [name, nag]))
// The longest better line shown and written.
export const LINE_MAX = 16

export function expectedScore(score) {
  if ("mate" in score) return score.mate > 0 ? SCALE : 0
  return Math.round(SCALE / (1 + Math.pow(10, -score.cp / 400)))
}

// The score seen from the other side; a side mated on the board ({mate: 0})
// is, for the side that mated, a mate given.
export function turned(score) {
  if (!("mate" in score)) return {cp: -score.cp}
  return {mate: score.mate === 0 ? 1 : -score.mate}
}

// before: the position's best score, the mover's view; after: the score
// after the move, the mover's view. best: the engine's best move or the only
// legal one; mates: the move mates on the board. {loss, cls} (cls null: unmarked).
export function judgeMove(before, after, best, mates) {
  if (best) return {loss: 0, cls: null}
  const loss = Math.max(0, expectedScore(before) - expectedScore(after))
  let cls = CLASSES.find(([, least]) => loss >= least)?.[0] ?? null
  if ("mate" in before && before.mate === 1 && !mates) cls = "blunder"
  return {loss, cls}
}

// The evaluation as the annotated PGN writes it, from White's side: pawns
// with two decimals, "#3"/"#-3" for a mate by White/Black in 3, "#0"/"#-0"
// once White/Black has mated. score: the side to move's; turn: "w" or "b".
export function evalText(score, turn) {
  const sign = turn === "w" ? 1 : -1
  if ("mate" in score) {
    const m = sign * score.mate
    if (score.mate === 0) return sign > 0 ? "#-0" : "#0"
    return `#${m}`
  }
  const cp = sign * score.cp
  return `${cp < 0 ? "-" : ""}${Math.floor(Math.abs(cp) / 100)}.${String(Math.abs(cp) % 100).padStart(2, "0")}`
}

// Per side {moves, counts: {inaccuracy, mistake, blunder}, lossSum}, and the
// average loss as the summary writes it ("3.4%": tenths of a per cent, cut).
export function summarise(judged) {
  const sides = {w: newSide(), b: newSide()}
  for (const m of judged) {
    const s = sides[m.color]
    s.moves++
    s.lossSum += m.loss
    if (m.cls) s.counts[m.cls]++
  }
  return sides
}

function newSide() { return {moves: 0, lossSum: 0, counts: {inaccuracy: 0, mistake: 0, blunder: 0}} }

export function averageLoss(side) {
  const average = side.moves ? Math.floor(side.lossSum / side.moves) : 0
  return `${Math.floor(average / 10000)}.${Math.floor(average / 1000) % 10}%`
}

// "Review: White 1 inaccuracy, 0 mistakes, 1 blunder, average loss 3.4%; Black ...."
export function summaryText(sides) {
  const part = (name, s) => {
    const {inaccuracy: i, mistake: m, blunder: b} = s.counts
    return `${name} ${i} ${i === 1 ? "inaccuracy" : "inaccuracies"}, ${m} ${m === 1 ? "mistake" : "mistakes"}, ` +
      `${b} ${b === 1 ? "blunder" : "blunders"}, average loss ${averageLoss(s)}`
  }
  return `Review: ${part("White", sides.w)}; ${part("Black", sides.b)}.`
}

// The evaluation graph's height for a score from White's side: pawns clipped
// to +-10, a mate at the edge.
export const GRAPH_LIMIT = 10
export function graphPawns(score, turn) {
  const sign = turn === "w" ? 1 : -1
  if ("mate" in score) return score.mate === 0 ? -sign * GRAPH_LIMIT : (sign * score.mate > 0 ? 1 : -1) * GRAPH_LIMIT
  return Math.max(-GRAPH_LIMIT, Math.min(GRAPH_LIMIT, (sign * score.cp) / 100))
}
