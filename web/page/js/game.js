// The game on the page: the rules (chess.js), the moves with who made them
// and whether the engine took them from its book, the position shown in the
// tree of moves (pgn_game.js), the result and its reason, and the game as PGN.
import {Chess, DEFAULT_POSITION} from "chess.js"
import {readFen} from "./position.js"
import {newNode, pathTo, treeMoveText, wrapWords, tagLines} from "./pgn_game.js"

export class Game {
  constructor(fen = DEFAULT_POSITION) {
    const setup = readFen(fen)
    if (setup.error) throw new Error(setup.error)
    this.chess = new Chess(setup.fen)
    this.startFen = this.chess.fen()
    this.setupNote = setup.note  // what the set-up dropped, or ""
    this.root = newNode(null, null)
    this.root.fen = this.startFen
    this.node = this.root  // the position shown
    this.flagged = null    // "w" or "b" once that side's clock ran out
    this.ended = null      // {score, reason, text} for a resignation or an agreed draw
    this.tags = null       // a loaded game's tags, kept for its PGN
    this.loaded = false    // read from PGN: the engine plays no side of it
  }

  // A game read by readGame (pgn_game.js), shown at its start.
  static fromTree(read) {
    const g = new Game(read.startFen)
    g.root = g.node = read.root
    g.root.fen = g.startFen
    g.tags = read.tags
    g.loaded = true
    g.pgnResult = read.result
    return g
  }

  // Why the page refuses to set up the position, or "" when it can.
  static fenProblem(fen) { return readFen(fen).error || "" }

  get turn() { return this.chess.turn() }
  fen() { return this.chess.fen() }
  // The moves from the start to the position shown, as chess.js gives them.
  history() { return pathTo(this.node).map((n) => n.move) }
  uciMoves() { return this.history().map((m) => m.from + m.to + (m.promotion || "")) }
  positionCommand() {
    const moves = this.uciMoves()
    const base = this.startFen === DEFAULT_POSITION ? "position startpos" : `position fen ${this.startFen}`
    return moves.length ? `${base} moves ${moves.join(" ")}` : base
  }
  get meta() { return pathTo(this.node).map((n) => ({book: n.book})) }

  // The last position of the main line: where a game goes on.
  get tip() {
    let n = this.root
    while (n.children[0]) n = n.children[0]
    return n
  }
  get atTip() { return this.node === this.tip }

  // Shows the position after the node's move (the root: the start).
  goTo(node) {
    this.node = node
    this.chess = new Chess(this.startFen)
    for (const n of pathTo(node)) this.chess.move(n.move.san)
  }

  // move: SAN, or {from, to, promotion}, or a UCI string like "e7e8q". A move
  // the position shown already has is followed; another one becomes its
  // continuation, or a variation where it has one.
  play(move, book = false) {
    if (typeof move === "string" && /^[a-h][1-8][a-h][1-8][qrbn]?$/.test(move))
      move = {from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4]}
    let made
    try { made = this.chess.move(move) } catch { return null }
    let child = this.node.children.find((c) => c.move.san === made.san)
    if (!child) {
      child = newNode(this.node, made)
      child.fen = made.after
      child.book = book
      this.node.children.push(child)
    }
    this.node = child
    return made
  }

  // The moves after the position shown, gone (a take back to there), and
  // with them a resignation, agreed draw or flag fall that ended the game.
  cutAfter() {
    this.node.children = []
    this.ended = null
    this.flagged = null
  }

  undo() {
    this.flagged = null
    this.ended = null
    if (!this.node.parent) return false
    const gone = this.node
    this.goTo(gone.parent)
    this.node.children = this.node.children.filter((c) => c !== gone)
    return true
  }

  // {score: "1-0"|"0-1"|"1/2-1/2", reason} once the game is over, else null.
  result() {
    const c = this.chess
    const other = c.turn() === "w" ? "Black" : "White"
    const win = (side) => (side === "White" ? "1-0" : "0-1")
    if (c.isCheckmate()) return {score: win(other), reason: "checkmate", text: `${other} mates`}
    if (c.isStalemate()) return {score: "1/2-1/2", reason: "stalemate", text: "Stalemate"}
    if (c.isInsufficientMaterial()) return {score: "1/2-1/2", reason: "insufficient material", text: "Draw: insufficient material"}
    if (this.repeated()) return {score: "1/2-1/2", reason: "repetition", text: "Draw by threefold repetition"}
    if (c.isDrawByFiftyMoves()) return {score: "1/2-1/2", reason: "fifty moves", text: "Draw by the fifty-move rule"}
    if (!this.atTip) return null
    if (this.ended) return this.ended
    if (this.flagged) {
      const loser = this.flagged === "w" ? "White" : "Black"
      const winner = loser === "White" ? "Black" : "White"
      if (!canMate(c, this.flagged === "w" ? "b" : "w"))
        return {score: "1/2-1/2", reason: "time", text: `${loser} lost on time, but ${winner} cannot mate: draw`}
      return {score: win(winner), reason: "time", text: `${loser} lost on time`}
    }
    return null
  }

  // The position shown for the third time on the way to it (chess.js counts
  // only the moves it made itself, which goTo replays).
  repeated() { return this.chess.isThreefoldRepetition() }

  // The result at the end of the main line, or null.
  finalResult() {
    const shown = this.node
    if (shown === this.tip) return this.result()
    this.goTo(this.tip)
    const res = this.result()
    this.goTo(shown)
    return res
  }

  // The game's tags: a game read from PGN keeps its own, in their order.
  recordTags(tags, res = this.finalResult()) {
    const all = this.tags ? {...this.tags} : {Event: "Casual game", Site: "Quorvane in a browser", Date: pgnDate(), Round: "-", ...tags}
    all.Result = res ? res.score : this.loaded ? this.pgnResult || "*" : "*"
    if (this.startFen !== DEFAULT_POSITION && !this.loaded) { all.SetUp = "1"; all.FEN = this.startFen }
    if (res && !this.loaded) all.Termination = res.reason === "time" ? "time forfeit" : "normal"
    return all
  }

  pgn(tags) {
    const res = this.finalResult()
    const all = this.recordTags(tags, res)
    const words = treeMoveText(this.root, this.startFen, (n) => (n.book && !n.comments.includes("book") ? "{book}" : ""))
    if (res && !this.loaded) words.push(`{${res.text}}`)
    words.push(all.Result)
    return `${tagLines(all)}\n\n${wrapWords(words)}\n`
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
