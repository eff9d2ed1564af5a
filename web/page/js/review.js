// The review of a game: every position of its main line (before each move,
// and the last) searched by an engine of its own, started fresh for it, so
// that nothing of the game around it or of an earlier search (hash tables,
// killer moves, history) reaches the search: "position fen F" and
// "go depth N" (or "go movetime MS"), one line, no book; the same search as
// the engine's annotate command makes. Then each move judged on the curve of
// review_rules.js.
import {Chess} from "chess.js"
import {Engine} from "./engine.js"
import {parseInfo} from "./info.js"
import {judgeMove, turned, summarise, LINE_MAX} from "./review_rules.js"

// limit: {depth: N} or {movetime: MS}; search: "modern" or "classic" (set
// only where the engine offers the Search option). onProgress(done, total).
// Resolves to {positions, moves, sides} or null when cancelled.
export async function reviewLine(startFen, nodes, limit, {search, onProgress, cancelled}) {
  const fens = [startFen, ...nodes.map((n) => n.move.after)]
  const positions = []
  // The next position's engine starts while the current one searches.
  let next = new Engine("single")
  const engines = [next]
  try {
    for (let i = 0; i < fens.length; i++) {
      if (cancelled()) return null
      onProgress(i, fens.length)
      const chess = new Chess(fens[i])
      const legal = chess.moves({verbose: true})
      if (legal.length === 0) {
        positions.push({fen: fens[i], legal: 0, score: chess.isCheckmate() ? {mate: 0} : {cp: 0}, pv: [], depth: 0})
        continue
      }
      const engine = next
      next = i + 1 < fens.length ? new Engine("single") : null
      if (next) engines.push(next)
      positions.push(await searchOne(engine, fens[i], legal.length, limit, search, cancelled))
      engine.worker.terminate()
    }
  } finally {
    for (const e of engines) e.worker.terminate()
  }
  if (cancelled()) return null
  onProgress(fens.length, fens.length)
  return judge(nodes, positions)
}

async function searchOne(engine, fen, legal, limit, search, cancelled) {
  await engine.ready
  if (search && engine.options.has("Search")) engine.setOption("Search", search)
  engine.setOption("OwnBook", false)
  engine.send("ucinewgame")
  engine.send(`position fen ${fen}`)
  let last = null
  const go = "depth" in limit ? `depth ${limit.depth}` : `movetime ${limit.movetime}`
  await new Promise((done) => {
    engine.go(go, done, (line) => {
      const info = parseInfo(line)
      if (info && !info.bound && info.multipv === 1 && info.pv.length) last = info
    })
    const watch = setInterval(() => { if (cancelled()) { clearInterval(watch); engine.stop(); done() } }, 100)
    engine.idle().then(() => clearInterval(watch))
  })
  return {fen, legal, score: last ? last.score : {cp: 0}, pv: last ? last.pv.slice(0, LINE_MAX) : [], depth: last ? last.depth : 0}
}

// The verdict on each move of the line from the positions searched.
export function judge(nodes, positions) {
  const moves = nodes.map((node, i) => {
    const before = positions[i], after = positions[i + 1]
    const m = node.move
    const uci = m.from + m.to + (m.promotion || "")
    const best = before.legal === 1 || before.pv[0] === uci
    const mates = after.legal === 0 && "mate" in after.score
    const {loss, cls} = judgeMove(before.score, turned(after.score), best, mates)
    return {node, san: m.san, uci, color: m.color, loss, cls, line: sanLine(before.fen, before.pv)}
  })
  return {positions, moves, sides: summarise(moves)}
}

// The line's moves in SAN as far as they are legal.
export function sanLine(fen, pv) {
  const c = new Chess(fen)
  const out = []
  for (const u of pv) {
    try { out.push(c.move({from: u.slice(0, 2), to: u.slice(2, 4), promotion: u[4]}).san) } catch { break }
  }
  return out
}
