// The reviewed game as PGN, in the one format of the engine's annotate
// command and its npm package: the game's tags and an Annotator tag, a first
// comment with the summary, each move numbered with the NAG of its mark and
// its evaluation as {[%eval 0.34]} (the game's own comments after it, their
// [%eval] taken out, [%clk] kept), after each marked move a variation with
// the better line, the result; lines of at most 79 characters.
import {NAG, evalText, summaryText} from "./review_rules.js"

const WIDTH = 79

class Writer {
  constructor() { this.lines = []; this.line = "" }
  word(w) {
    if (this.line && this.line.length + 1 + w.length > WIDTH) { this.lines.push(this.line); this.line = w }
    else this.line = this.line ? `${this.line} ${w}` : w
  }
  // A comment word by word, an embedded command such as [%eval 0.34] kept whole.
  comment(text) {
    const pieces = []
    let rest = text
    while (rest) {
      let end = rest.indexOf(" ")
      if (rest.startsWith("[%") && rest.includes("]")) {
        const close = rest.indexOf("]")
        end = rest.indexOf(" ", close)
      }
      pieces.push(end < 0 ? rest : rest.slice(0, end))
      rest = end < 0 ? "" : rest.slice(end + 1)
    }
    pieces.forEach((p, i) => this.word(`${i === 0 ? "{" : ""}${p}${i === pieces.length - 1 ? "}" : ""}`))
  }
  text() { return [...this.lines, this.line].join("\n") + "\n" }
}

// A comment of the game as the annotated game keeps it: blanks as one, no
// "}" and no [%eval ...].
export function cleanComment(text) {
  return text.replace(/\[%eval\s[^\]]*\]?/g, " ").replace(/}/g, "").replace(/\s+/g, " ").trim()
}

function ownComments(node) {
  const kept = node.comments.map(cleanComment).filter(Boolean)
  if (node.book && !node.comments.includes("book")) kept.push("book")
  return kept.join(" ")
}

// review: {positions, moves, sides} (review.js); tags: the game's, in order;
// root: the game's start (its comments lead the summary); annotator: the
// Annotator tag's value; result: the game's.
export function annotatedPgn({review, tags, root, annotator, result}) {
  const head = []
  let annotated = false
  for (const [k, v] of Object.entries(tags)) {
    const value = k === "Annotator" ? annotator : v
    annotated ||= k === "Annotator"
    head.push(tag(k, value))
  }
  if (!annotated) head.push(tag("Annotator", annotator))

  const w = new Writer()
  const own = ownComments(root)
  w.comment(`${own ? own + " " : ""}${summaryText(review.sides)}`)
  review.moves.forEach((m, i) => {
    const before = review.positions[i], after = review.positions[i + 1]
    const [, side, , , , full] = before.fen.split(" ")
    w.word(side === "w" ? `${full}.` : `${full}...`)
    w.word(m.san)
    if (m.cls) w.word(`$${NAG[m.cls]}`)
    for (const n of m.node.nags) if (n < 1 || n > 6) w.word(`$${n}`)
    const mine = ownComments(m.node)
    w.comment(`[%eval ${evalText(after.score, after.fen.split(" ")[1])}]${mine ? " " + mine : ""}`)
    if (m.cls && m.line.length) betterLine(w, before, m.line)
  })
  w.word(["1-0", "0-1", "1/2-1/2"].includes(result) ? result : "*")
  return `${head.join("\n")}\n\n${w.text()}`
}

function betterLine(w, before, line) {
  const [, side, , , , full] = before.fen.split(" ")
  const words = []
  let number = Number(full), black = side === "b"
  line.forEach((san, i) => {
    const prefix = !black ? `${number}. ` : i === 0 ? `${number}... ` : ""
    words.push(`${i === 0 ? "(" : ""}${prefix}${san}`)
    if (i === 0) words.push(`{[%eval ${evalText(before.score, side)}]}`)
    if (black) number++
    black = !black
  })
  words[words.length - 1] += ")"
  for (const word of words) w.word(word)
}

function tag(name, value) {
  return `[${name} "${String(value).replace(/["\\]/g, "\\$&")}"]`
}
