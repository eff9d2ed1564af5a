// The game on the page: the rules (chess.js), the moves with who made them
// and whether the engine took them from its book, the result and its reason,
// and the game as PGN.
import {Chess, DEFAULT_POSITION} from "chess.js"
import {readFen} from "./position.js"

export class Game {
  constructor(fen = DEFAULT_POSITION) {
    const setup = readFen(fen)
    if (setup.error) throw new Error(setup.error)
    this.chess = new Chess(setup.fen)
    this.startFen = this.chess.fen()
    this.setupNote = setup.note  // what the set-up dropped, or ""
    this.meta = []      // per move: {book}
    this.flagged = null // "w" or "b" once that side's clock ran out
  }

  // Why the page refuses to set up the position, or "" when it can.
  static fenProblem(fen) { return readFen(fen).error || "" }

  get turn() { return this.chess.turn() }
  fen() { return this.chess.fen() }
  history() { return this.chess.history({verbose: true}) }
  uciMoves() { return this.history().map((m) => m.from + m.to + (m.promotion || "")) }
  positionCommand() {
    const moves = this.uciMoves()
    const base = this.startFen === DEFAULT_POSITION ? "position startpos" : `position fen ${this.startFen}`
    return moves.length ? `${base} moves ${moves.join(" ")}` : base
  }

  // move: SAN, or {from, to, promotion}, or a UCI string like "e7e8q".
  play(move, book = false) {
    if (typeof move === "string" && /^[a-h][1-8][a-h][1-8][qrbn]?$/.test(move))
      move = {from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4]}
    let made
    try { made = this.chess.move(move) } catch { return null }
    this.meta.push({book})
    return made
  }

  undo() {
    this.flagged = null
    if (!this.chess.undo()) return false
    this.meta.pop()
    return true
  }

  // {score: "1-0"|"0-1"|"1/2-1/2", reason} once the game is over, else null.
  result() {
    const c = this.chess
    const mover = c.turn() === "w" ? "White" : "Black"
    const other = c.turn() === "w" ? "Black" : "White"
    const win = (side) => (side === "White" ? "1-0" : "0-1")
    if (c.isCheckmate()) return {score: win(other), reason: "checkmate", text: `${other} mates`}
    if (c.isStalemate()) return {score: "1/2-1/2", reason: "stalemate", text: "Stalemate"}
    if (c.isInsufficientMaterial()) return {score: "1/2-1/2", reason: "insufficient material", text: "Draw: insufficient material"}
    if (c.isThreefoldRepetition()) return {score: "1/2-1/2", reason: "repetition", text: "Draw by threefold repetition"}
    if (c.isDrawByFiftyMoves()) return {score: "1/2-1/2", reason: "fifty moves", text: "Draw by the fifty-move rule"}
    if (this.flagged) {
      const loser = this.flagged === "w" ? "White" : "Black"
      const winner = loser === "White" ? "Black" : "White"
      if (!canMate(c, this.flagged === "w" ? "b" : "w"))
        return {score: "1/2-1/2", reason: "time", text: `${loser} lost on time, but ${winner} cannot mate: draw`}
      return {score: win(winner), reason: "time", text: `${loser} lost on time`}
    }
    return null
  }

  pgn(tags) {
    const all = {Event: "Casual game", Site: "Quorvane in a browser", Date: pgnDate(), Round: "-", ...tags}
    const res = this.result()
    all.Result = res ? res.score : "*"
    if (this.startFen !== DEFAULT_POSITION) { all.SetUp = "1"; all.FEN = this.startFen }
    if (res) all.Termination = res.reason === "time" ? "time forfeit" : "normal"
    const head = Object.entries(all).map(([k, v]) => `[${k} "${String(v).replace(/["\\]/g, "\\$&")}"]`).join("\n")
    const [, side, , , , full] = this.startFen.split(" ")
    let n = Number(full) || 1, words = [], black = side === "b"
    this.history().forEach((m, i) => {
      if (!black) words.push(`${n}.`)
      else if (i === 0) words.push(`${n}...`)
      words.push(m.san + (this.meta[i]?.book ? " {book}" : ""))
      if (black) n++
      black = !black
    })
    if (res) words.push(`{${res.text}}`)
    words.push(all.Result)
    return `${head}\n\n${wrap(words.join(" "))}\n`
  }
}

// Whether a side has the material to mate at all (for a flag fall).
function canMate(chess, color) {
  const pieces = chess.board().flat().filter((p) => p && p.color === color && p.type !== "k")
  if (pieces.some((p) => p.type === "p" || p.type === "r" || p.type === "q")) return true
  return pieces.length >= 2
}

function pgnDate() {
  const d = new Date()
  return `${d.getFullYear()}.${String(d.getMonth() + 1).padStart(2, "0")}.${String(d.getDate()).padStart(2, "0")}`
}

function wrap(text) {
  const lines = []
  let line = ""
  for (const w of text.split(" ")) {
    if (line && line.length + 1 + w.length > 79) { lines.push(line); line = w }
    else line = line ? `${line} ${w}` : w
  }
  if (line) lines.push(line)
  return lines.join("\n")
}
