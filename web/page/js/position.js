// A position set up from FEN: read by the rules library, refused with the
// reason when no game can reach it or the engine would refuse it, and brought
// to the form the engine keeps (it drops castling rights whose king or rook
// is not at home and an en-passant square no double step can have left), so
// that the page and the engine never disagree about the position.
import {Chess, validateFen} from "chess.js"

const NAMES = {w: "White", b: "Black"}
const PIECE = {p: "pawn", n: "knight", b: "bishop", r: "rook", q: "queen", k: "king"}
const SLIDERS = "brq"

// The library's words for the faults it finds, in the page's.
const LIBRARY_REASONS = [
  [/six space-delimited fields/, "it needs the placement and up to five fields after it"],
  [/piece data does not contain 8/, "the placement needs eight ranks divided by slashes"],
  [/too many squares in rank|consecutive number/, "a rank of the placement does not cover eight squares"],
  [/invalid piece/, "the placement has a character that is no piece letter or digit"],
  [/missing (white|black) king/, (m) => `${m[1] === "white" ? "White" : "Black"} has no king`],
  [/too many (white|black) kings/, (m) => `${m[1] === "white" ? "White" : "Black"} has more than one king`],
  [/pawns are on the edge rows/, "a pawn stands on the first or last rank"],
  [/castling availability is invalid/, "the castling field may hold only K, Q, k, q or -"],
  [/illegal en-passant square/, "the en-passant square is not behind a pawn of the side that has just moved"],
]

// Castling rights: the letter, the king's and the rook's home squares.
const CASTLING = [["K", "e1", "h1", "w"], ["Q", "e1", "a1", "w"], ["k", "e8", "h8", "b"], ["q", "e8", "a8", "b"]]

const fileOf = (sq) => sq.charCodeAt(0) - 97
const rankOf = (sq) => Number(sq[1]) - 1
const squareAt = (file, rank) => String.fromCharCode(97 + file) + (rank + 1)
const counted = (n, word) => `${n} ${word}${n === 1 ? "" : "s"}`

// {fen, note} for a position the page can play (note: what was dropped, or
// ""), or {error} with the reason it is refused.
export function readFen(text) {
  const fields = String(text).trim().split(/\s+/)
  // What the engine assumes for missing fields: White to move, no castling,
  // no en-passant square, the clocks at 0 and 1.
  const defaults = ["", "w", "-", "-", "0", "1"]
  while (fields.length < 6) fields.push(defaults[fields.length])
  const fen = fields.join(" ")
  const checked = validateFen(fen)
  if (!checked.ok) return {error: libraryReason(checked.error)}
  let chess = new Chess(fen)

  const dropped = new Map()  // why -> the rights dropped for it
  const kept = CASTLING.filter(([letter, king, rook, color]) => {
    if (!fields[2].includes(letter)) return false
    const k = chess.get(king), r = chess.get(rook)
    if (k?.type === "k" && k.color === color && r?.type === "r" && r.color === color) return true
    const why = k?.type === "k" && k.color === color ? `no ${NAMES[color]} rook on ${rook}` : `the ${NAMES[color]} king is not on ${king}`
    dropped.set(why, [...(dropped.get(why) || []), letter])
    return false
  }).map(([letter]) => letter).join("")
  const notes = [...dropped].map(([why, letters]) => `castling ${letters.join(", ")} dropped (${why})`)

  let ep = fields[3]
  if (ep !== "-" && !plausibleEnPassant(chess, ep)) {
    notes.push(`en-passant square ${ep} dropped (no pawn has just moved two squares past it)`)
    ep = "-"
  }
  // The clocks as the numbers the rules library reads from them.
  const normal = [fields[0], fields[1], kept || "-", ep, parseInt(fields[4], 10), parseInt(fields[5], 10)].join(" ")
  chess = new Chess(normal)

  const error = impossibility(chess, ep)
  if (error) return {error}
  return {fen: normal, note: notes.length ? `Set up with ${notes.join("; ")}` : ""}
}

function libraryReason(message) {
  for (const [pattern, reason] of LIBRARY_REASONS) {
    const m = pattern.exec(message)
    if (m) return typeof reason === "function" ? reason(m) : reason
  }
  return message.replace(/^Invalid FEN: /, "")
}

// The target empty, on the sixth rank from the mover's side, the square the
// pawn came from empty and the pawn of the side that has just moved in front.
function plausibleEnPassant(chess, ep) {
  const turn = chess.turn(), mover = turn === "w" ? "b" : "w"
  const f = fileOf(ep), r = rankOf(ep)
  if (r !== (turn === "w" ? 5 : 2)) return false
  const ahead = turn === "w" ? -1 : 1
  const pawn = chess.get(squareAt(f, r + ahead))
  return !chess.get(ep) && !chess.get(squareAt(f, r - ahead)) && pawn?.type === "p" && pawn.color === mover
}

// Why no game can reach the position, or "".
function impossibility(chess, ep) {
  const men = chess.board().flat().filter(Boolean)
  for (const color of ["w", "b"]) {
    const own = men.filter((p) => p.color === color)
    const count = (type) => own.filter((p) => p.type === type).length
    const name = NAMES[color]
    if (own.length > 16) return `${name} has ${own.length} men, more than the 16 a side starts with`
    const pawns = count("p")
    if (pawns > 8) return `${name} has ${pawns} pawns, more than 8`
    // Every piece beyond the starting set is a promoted pawn; the two
    // bishops start on squares of different colours.
    const bishops = own.filter((p) => p.type === "b")
    const light = bishops.filter((p) => (fileOf(p.square) + rankOf(p.square)) % 2 === 1).length
    const promoted = Math.max(0, count("q") - 1) + Math.max(0, count("r") - 2) + Math.max(0, count("n") - 2) +
      Math.max(0, light - 1) + Math.max(0, bishops.length - light - 1)
    if (promoted > 8 - pawns) {
      const missing = 8 - pawns ? `only ${counted(8 - pawns, "pawn")}` : "no pawn"
      return `${name} has ${counted(promoted, "piece")} beyond its starting set but ${missing} missing to have promoted`
    }
  }

  const turn = chess.turn(), other = turn === "w" ? "b" : "w"
  if (chess.isAttacked(chess.findPiece({type: "k", color: other})[0], turn))
    return `${NAMES[other]} is in check with ${NAMES[turn]} to move`

  const king = chess.findPiece({type: "k", color: turn})[0]
  const checkers = chess.attackers(king, other).map((sq) => ({square: sq, type: chess.get(sq).type}))
  const side = NAMES[turn]
  if (checkers.length > 2) return `${side} is in check from ${checkers.length} pieces at once`
  // A double check always has a bishop, rook or queen uncovered by the move.
  if (checkers.length === 2 && !checkers.some((c) => SLIDERS.includes(c.type))) {
    const [a, b] = checkers.map((c) => PIECE[c.type])
    return `${side} is in double check from ${a === b ? `two ${a}s` : `a ${a} and a ${b}`}, which no move can give`
  }
  if (ep !== "-" && checkers.length > 0 && !checkFromDoubleStep(ep, turn, king, checkers))
    return `${side} is in check, which the double step to ${ep} cannot have given`
  return ""
}

// After a double step, the side to move can be in check only from that pawn
// or from a bishop, rook or queen whose line the pawn uncovered.
function checkFromDoubleStep(ep, turn, king, checkers) {
  if (checkers.length !== 1) return false
  const [{square, type}] = checkers
  const f = fileOf(ep), r = rankOf(ep), back = turn === "w" ? 1 : -1
  if (square === squareAt(f, r - back)) return true
  if (!SLIDERS.includes(type)) return false
  const origin = squareAt(f, r + back)
  const df = Math.sign(fileOf(king) - fileOf(square)), dr = Math.sign(rankOf(king) - rankOf(square))
  for (let x = fileOf(square) + df, y = rankOf(square) + dr; squareAt(x, y) !== king; x += df, y += dr)
    if (squareAt(x, y) === origin) return true
  return false
}
