// What a finished review shows: per side the marks and an accuracy, the
// evaluation graph, the marked moves (the graph's text alternative: each a
// button to its position, with its class, the evaluation after it and the
// better line), and the annotated PGN.
import {drawGraph} from "./graph.js"
import {MARK, SCALE, evalText} from "./review_rules.js"

const $ = (id) => document.getElementById(id)

// "12... Bg4", the move of a node of the game's tree.
export function moveName(node) {
  const [, side, , , , full] = node.move.before.split(" ")
  return `${full}.${side === "w" ? "" : ".."} ${node.move.san}`
}

// A line of SAN moves from the position of the FEN, with its move numbers.
function numbered(fen, line) {
  const [, side, , , , full] = fen.split(" ")
  let n = Number(full), black = side === "b"
  return line.map((san, i) => {
    const word = !black ? `${n}. ${san}` : i === 0 ? `${n}... ${san}` : san
    if (black) n++
    black = !black
    return word
  }).join(" ")
}

// The page's accuracy figure: 100 times one minus the side's average loss.
export function accuracy(side) {
  return side.moves ? (100 * (1 - side.lossSum / side.moves / SCALE)).toFixed(1) : "100.0"
}

// review: {result, nodes, pgn}; onSelect(node) shows a move. Returns the graph.
export function showReviewPanel(review, onSelect) {
  const {result} = review
  const sideText = (side, name) => {
    const s = result.sides[side]
    const {inaccuracy: i, mistake: m, blunder: b} = s.counts
    return `${name}: ${i} ?!, ${m} ?, ${b} ??, accuracy ${accuracy(s)}%`
  }
  $("review-summary").textContent = `${sideText("w", "White")} · ${sideText("b", "Black")}`
  const graph = drawGraph($("graph"), result, (i) => onSelect(review.nodes[i]), "graph-label")
  const marked = result.moves.filter((m) => m.cls)
  $("graph-label").textContent = `Evaluation graph over ${result.moves.length} moves, White's advantage up, ` +
    `clipped at 10 pawns. ${marked.length ? `${marked.length} marked moves, listed below.` : "No move is marked."}`
  $("review-marks").replaceChildren(...marked.map((m) => {
    const i = result.moves.indexOf(m)
    const before = result.positions[i], after = result.positions[i + 1]
    const li = document.createElement("li")
    li.className = `mark ${m.cls}`
    const b = document.createElement("button")
    b.type = "button"
    b.textContent = `${moveName(m.node)}${MARK[m.cls]}`
    b.addEventListener("click", () => onSelect(m.node))
    const better = m.line.length
      ? `; better ${m.line[0]} (${evalText(before.score, before.fen.split(" ")[1])}): ${numbered(before.fen, m.line)}` : ""
    li.append(b, ` ${m.cls}, ${evalText(after.score, after.fen.split(" ")[1])}${better}`)
    return li
  }))
  if (!marked.length) $("review-marks").append(Object.assign(document.createElement("li"), {textContent: "No move is marked."}))
  $("review-pgn").value = review.pgn
  return graph
}
