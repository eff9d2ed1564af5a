// Games as people have them in PGN files: the text split into games, each
// game read into a tree of moves (the main line and its variations, with the
// comments, NAGs and [%clk] times), and the tree written out again. The rules
// are chess.js's; the reading is done here, word by word, so that a game
// that cannot be read is named with its line and reason (as the command line
// names it) and its variations are kept.
import {Chess, DEFAULT_POSITION} from "chess.js"
import {readFen} from "./position.js"

// A position of the game: the root (the start) or the position after a move.
// children[0] continues the line; the others are its variations.
export function newNode(parent, move) {
  return {parent, move, children: [], comments: [], nags: [], clk: null, book: false, review: null}
}

// The moves from the start to the node, as nodes (the root left out).
export function pathTo(node) {
  const path = []
  for (let n = node; n.parent; n = n.parent) path.unshift(n)
  return path
}

export function mainLine(root) {
  const line = []
  for (let n = root.children[0]; n; n = n.children[0]) line.push(n)
  return line
}

export function isMainLine(node) {
  for (let n = node; n.parent; n = n.parent) if (n.parent.children[0] !== n) return false
  return true
}

// "[%clk 0:02:58]" (also "[%clk 1:02:58.5]") in milliseconds, or null.
export function clockOf(comment) {
  const m = /\[%clk\s+(\d+):(\d\d):(\d\d(?:\.\d+)?)\s*\]/.exec(comment)
  return m ? Math.round(((Number(m[1]) * 60 + Number(m[2])) * 60 + Number(m[3])) * 1000) : null
}

// The games of a PGN text: [{text, line}] with the line each starts on.
export function splitGames(text) {
  const lines = String(text).replace(/^\uFEFF/, "").split(/\r\n|\r|\n/)
  const games = []
  let current = null, inMoves = false, depth = 0
  lines.forEach((l, i) => {
    // A tag line after move text starts the next game; not inside a comment.
    const tag = depth === 0 && /^\s*\[/.test(l)
    if (!current || (tag && inMoves)) {
      current = {lines: [], line: i + 1}
      games.push(current)
      inMoves = false
    }
    current.lines.push(l)
    if (!tag && l.trim() && !l.startsWith("%")) inMoves = true
    for (const c of l.replace(/;.*$/, "")) {
      if (c === "{") depth++
      else if (c === "}" && depth > 0) depth--
    }
  })
  return games.map((g) => ({text: g.lines.join("\n"), line: g.line})).filter((g) => /\S/.test(g.text))
}

const RESULTS = new Set(["1-0", "0-1", "1/2-1/2", "*"])
const MARKS = {"!": 1, "?": 2, "!!": 3, "??": 4, "!?": 5, "?!": 6}

// Reads one game: {tags, root, startFen, result} or {error, line}. firstLine
// is the line of the whole text the game starts on, for the messages.
export function readGame(text, firstLine = 1) {
  const tags = {}
  let line = firstLine, i = 0
  const s = String(text).replace(/^\uFEFF/, "")
  const fail = (error, at = line) => ({error, line: at})

  // Tags first, each [Name "value"].
  for (;;) {
    while (i < s.length && /\s/.test(s[i])) { if (s[i] === "\n") line++; i++ }
    if (s[i] === "%" && (i === 0 || s[i - 1] === "\n")) { while (i < s.length && s[i] !== "\n") i++; continue }
    if (s[i] !== "[") break
    const end = s.indexOf("]", i)
    const nl = s.indexOf("\n", i)
    if (end < 0 || (nl >= 0 && nl < end && !/^\[\w+\s+"[^"]*$/.test(s.slice(i, nl)))) return fail("tag not closed")
    const m = /^\[\s*([A-Za-z0-9_]+)\s+"((?:[^"\\]|\\.)*)"\s*\]$/.exec(s.slice(i, end + 1))
    if (!m) return fail(`not a tag: ${s.slice(i, Math.min(end + 1, i + 40))}`)
    tags[m[1]] = m[2].replace(/\\(["\\])/g, "$1")
    line += (s.slice(i, end).match(/\n/g) || []).length
    i = end + 1
  }

  let startFen = DEFAULT_POSITION
  if (tags.FEN !== undefined && tags.SetUp !== "0") {
    const setup = readFen(tags.FEN)
    if (setup.error) return fail(`bad FEN: ${setup.error}`, firstLine)
    startFen = setup.fen
  }
  const root = newNode(null, null)
  root.fen = startFen
  const chess = new Chess(startFen)
  // The variations open: [node the variation's moves follow, chess there, node before the variation].
  const stack = []
  let node = root       // the last move read (its position is chess's)
  let branchFrom = null // where the next move goes when it starts a variation
  let result = null

  while (i < s.length) {
    const c = s[i]
    if (c === "\n") { line++; i++; continue }
    if (/\s/.test(c)) { i++; continue }
    if (c === "%" && s[i - 1] === "\n") { while (i < s.length && s[i] !== "\n") i++; continue }
    if (c === "{") {
      const end = s.indexOf("}", i)
      if (end < 0) return fail("comment not closed")
      const comment = s.slice(i + 1, end).replace(/\s+/g, " ").trim()
      line += (s.slice(i, end).match(/\n/g) || []).length
      i = end + 1
      if (comment) addComment(node, comment)
      continue
    }
    if (c === ";") { while (i < s.length && s[i] !== "\n") i++; continue }
    if (c === "(") {
      if (!node.parent) return fail("a variation before any move")
      stack.push({node, fen: chess.fen()})
      // The variation replaces the last move: it starts from the position before it.
      chess.load(node.parent.fen ?? positionBefore(node))
      branchFrom = node.parent
      node = node.parent
      i++
      continue
    }
    if (c === ")") {
      if (!stack.length) return fail("a ) without its (")
      const back = stack.pop()
      node = back.node
      chess.load(back.fen)
      branchFrom = null
      i++
      continue
    }
    // A word: up to the next blank or bracket.
    let j = i
    while (j < s.length && !/[\s{}();]/.test(s[j])) j++
    const word = s.slice(i, j)
    i = j
    if (/^\$\d+$/.test(word)) { if (node.parent) node.nags.push(Number(word.slice(1))); continue }
    if (RESULTS.has(word)) {
      if (stack.length) return fail("a variation not closed before the result")
      result = word
      break
    }
    // Move numbers ("12.", "12...", "12" alone) and the move after them.
    const m = /^(\d+)(\.*)(.*)$/.exec(word)
    let san = word
    if (m && !/^[0O]-/.test(word)) {
      if (!m[3]) continue
      san = m[3]
    }
    san = san.replace(/^\.+/, "")
    if (!san) continue
    const mark = /(!!|\?\?|!\?|\?!|!|\?)$/.exec(san)
    if (mark) san = san.slice(0, -mark[1].length)
    if (/^(--|Z0|null)$/.test(san)) return fail("a null move cannot be reviewed")
    const made = playWord(chess, san)
    if (!made) return fail(`${looksLikeMove(san) ? "illegal move" : "not a move:"} ${word.replace(/^\d+\.*/, "")}`)
    let child
    if (branchFrom) {
      child = newNode(branchFrom, made)
      branchFrom.children.push(child)
      branchFrom = null
    } else {
      child = node.children.find((k) => k.move.san === made.san)
      if (!child) { child = newNode(node, made); node.children.push(child) }
    }
    child.fen = made.after
    if (mark) child.nags.push(MARKS[mark[1]])
    node = child
  }
  if (stack.length) return fail("a variation not closed")
  return {tags, root, startFen, result: result || tags.Result || "*"}
}

function positionBefore(node) { return node.move.before }

function addComment(node, comment) {
  node.comments.push(comment)
  const clk = clockOf(comment)
  if (clk !== null) node.clk = clk
  if (comment === "book") node.book = true
}

// A move as people write it: SAN with or without its check sign, 0-0 for
// O-O, long algebraic (Ng1-f3, e2e4, e7e8=Q).
function playWord(chess, word) {
  let san = word.replace(/^0-0-0/, "O-O-O").replace(/^0-0/, "O-O").replace(/[+#]+$/, "")
  const tries = [san]
  const long = /^([KQRBN])?([a-h][1-8])[-x]?([a-h][1-8])=?([QRBNqrbn])?$/.exec(san)
  if (long) tries.push({from: long[2], to: long[3], promotion: long[4]?.toLowerCase()})
  const promo = /^(.*[1-8])([QRBN])$/.exec(san)
  if (promo) tries.push(`${promo[1]}=${promo[2]}`)
  for (const t of tries) {
    try {
      const made = chess.move(t)
      if (made) return made
    } catch { /* the next form */ }
  }
  return null
}

function looksLikeMove(word) {
  return /^([KQRBN]?[a-h]?[1-8]?x?[a-h][1-8](=?[QRBN])?|[O0]-[O0](-[O0])?)[+#]*$/.test(word) ||
    /^[KQRBN]?[a-h][1-8][-x]?[a-h][1-8]/.test(word)
}

// Reads every game of a text: [{tags, root, ...} | {error, line}] in order.
export function readGames(text) {
  return splitGames(text).map((g) => ({...readGame(g.text, g.line), source: g.text}))
}

// The tree as PGN: each move's comments and NAGs, the variations in
// brackets; lines of at most 79 characters.
export function treeMoveText(root, startFen, extra = () => "") {
  const words = []
  for (const c of root.comments) words.push(`{${c}}`)
  writeLine(root, words, extra)
  return words
}

function numberWords(node, forced) {
  const [, side, , , , full] = node.move.before.split(" ")
  if (side === "w") return [`${full}.`]
  return forced ? [`${full}...`] : []
}

// The line that follows `from`: its first child, that child's variations
// after it, and so on.
function writeLine(from, words, extra) {
  let forced = true
  for (let n = from; n.children.length; n = n.children[0]) {
    const [main, ...others] = n.children
    writeMove(main, words, forced, extra)
    forced = main.comments.length > 0 || others.length > 0
    for (const v of others) {
      words.push("(")
      writeMove(v, words, true, extra)
      writeLine(v, words, extra)
      words.push(")")
    }
  }
}

function writeMove(node, words, forced, extra) {
  words.push(...numberWords(node, forced), node.move.san)
  for (const n of node.nags) words.push(`$${n}`)
  for (const c of node.comments) words.push(`{${c}}`)
  const more = extra(node)
  if (more) words.push(more)
}

// Words into lines of at most 79 characters; brackets hug their words.
export function wrapWords(words) {
  const joined = []
  for (const w of words) {
    if (joined.length && joined.at(-1) === "(") joined[joined.length - 1] = `(${w}`
    else if (w === ")" && joined.length) joined[joined.length - 1] += ")"
    else joined.push(w)
  }
  const lines = []
  let cur = ""
  for (const w of joined.flatMap((w) => w.split(" "))) {
    if (cur && cur.length + 1 + w.length > 79) { lines.push(cur); cur = w }
    else cur = cur ? `${cur} ${w}` : w
  }
  if (cur) lines.push(cur)
  return lines.join("\n")
}

export function tagLines(tags) {
  return Object.entries(tags).map(([k, v]) => `[${k} "${String(v).replace(/["\\]/g, "\\$&")}"]`).join("\n")
}

// What a list of games shows for each: its players, event, date, result.
export function gameLabel(g, n) {
  if (g.error) return `Game ${n}: cannot be read (line ${g.line}: ${g.error})`
  const t = g.tags
  const who = `${t.White || "?"} – ${t.Black || "?"}`
  const more = [t.Event, t.Date].filter((x) => x && x !== "?" && !/^\?+\.\?+/.test(x)).join(", ")
  return `Game ${n}: ${who}${more ? `, ${more}` : ""} ${g.result}`
}
