// Reading the engine's "info" lines and showing their scores.
import {Chess} from "chess.js"

// {multipv, depth, score: {cp} | {mate}, bound, nps, nodes, pv: [uci...]} or null.
export function parseInfo(line) {
  if (!line.startsWith("info ") || !/\bscore\b/.test(line) || !/\bpv\b/.test(line)) return null
  const w = line.split(/\s+/)
  const info = {multipv: 1, depth: 0, nps: 0, nodes: 0, pv: []}
  for (let i = 1; i < w.length; i++) {
    switch (w[i]) {
      case "multipv": info.multipv = Number(w[++i]); break
      case "depth": info.depth = Number(w[++i]); break
      case "nps": info.nps = Number(w[++i]); break
      case "nodes": info.nodes = Number(w[++i]); break
      case "score":
        info.score = {[w[i + 1]]: Number(w[i + 2])}
        i += 2
        if (w[i + 1] === "lowerbound" || w[i + 1] === "upperbound") info.bound = w[++i]
        break
      case "pv": info.pv = w.slice(i + 1); i = w.length; break
    }
  }
  return info.score ? info : null
}

// The score seen from White, in pawns; mates far beyond any pawn count.
export function whiteScore(score, turn) {
  const sign = turn === "w" ? 1 : -1
  if ("mate" in score) return sign * (score.mate > 0 ? 1000 : -1000)
  return (sign * score.cp) / 100
}

export function scoreText(score, turn) {
  const sign = turn === "w" ? 1 : -1
  if ("mate" in score) return `${sign * score.mate > 0 ? "+" : "-"}M${Math.abs(score.mate)}`
  const p = (sign * score.cp) / 100
  return (p > 0 ? "+" : "") + p.toFixed(2)
}

// The same in words, for the evaluation meter's value text.
export function scoreWords(score, turn) {
  const sign = turn === "w" ? 1 : -1
  if ("mate" in score) return `${sign * score.mate > 0 ? "White" : "Black"} mates in ${Math.abs(score.mate)}`
  const p = (sign * score.cp) / 100
  return p === 0 ? "Equal" : `${p > 0 ? "White" : "Black"} ahead by ${Math.abs(p).toFixed(2)} pawns`
}

export function speedText(nps) {
  if (nps >= 1e6) return `${(nps / 1e6).toFixed(1)} Mn/s`
  if (nps >= 1e3) return `${Math.round(nps / 1e3)} kn/s`
  return `${nps} n/s`
}

// The line in numbered algebraic notation, as far as its moves are legal.
export function pvText(fen, pv, max = 12) {
  const c = new Chess(fen)
  const out = []
  for (const u of pv.slice(0, max)) {
    let m
    try { m = c.move({from: u.slice(0, 2), to: u.slice(2, 4), promotion: u[4]}) } catch { break }
    const full = Number(c.fen().split(" ")[5])
    if (m.color === "w") out.push(`${full}. ${m.san}`)
    else out.push(out.length === 0 ? `${full - 1}... ${m.san}` : m.san)
  }
  return out.join(" ")
}
