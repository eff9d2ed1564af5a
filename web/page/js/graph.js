// The evaluation graph of a reviewed game: an inline SVG, one point per move
// (the evaluation after it, White's advantage up, clipped to +-10 pawns, a
// mate at the edge), the marked moves coloured by their class; a click on
// the graph goes to the move nearest to it. For screen readers the graph is
// one image whose text alternative is the list of marked moves beside it.
import {graphPawns, GRAPH_LIMIT} from "./review_rules.js"

const NS = "http://www.w3.org/2000/svg"
const W = 600, H = 160, PAD = 6

function el(name, attrs) {
  const e = document.createElementNS(NS, name)
  for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, String(v))
  return e
}

// review: {positions, moves}; onSelect(index of the move); labelId: the
// element whose text describes the graph.
export function drawGraph(container, review, onSelect, labelId) {
  const n = review.moves.length
  const x = (i) => (n <= 1 ? W / 2 : PAD + (i * (W - 2 * PAD)) / (n - 1))
  const y = (pawns) => H / 2 - (pawns / GRAPH_LIMIT) * (H / 2 - PAD)
  const svg = el("svg", {viewBox: `0 0 ${W} ${H}`, role: "img", "aria-labelledby": labelId, class: "eval-graph",
    preserveAspectRatio: "none"})
  const values = review.moves.map((m, i) => {
    const after = review.positions[i + 1]
    return graphPawns(after.score, after.fen.split(" ")[1])
  })
  svg.append(el("rect", {x: 0, y: 0, width: W, height: H / 2, class: "graph-white"}))
  svg.append(el("rect", {x: 0, y: H / 2, width: W, height: H / 2, class: "graph-black"}))
  if (n > 0) {
    const pts = values.map((v, i) => `${x(i).toFixed(1)},${y(v).toFixed(1)}`)
    svg.append(el("polygon", {points: `${x(0).toFixed(1)},${H / 2} ${pts.join(" ")} ${x(n - 1).toFixed(1)},${H / 2}`,
      class: "graph-area"}))
    svg.append(el("polyline", {points: pts.join(" "), class: "graph-line"}))
  }
  svg.append(el("line", {x1: 0, x2: W, y1: H / 2, y2: H / 2, class: "graph-zero"}))
  const cursor = el("line", {x1: -10, x2: -10, y1: 0, y2: H, class: "graph-cursor"})
  svg.append(cursor)
  review.moves.forEach((m, i) => {
    const dot = el("circle", {cx: x(i).toFixed(1), cy: y(values[i]).toFixed(1), r: m.cls ? 4.5 : 2,
      class: `graph-point${m.cls ? " " + m.cls : ""}`, "data-move": i})
    svg.append(dot)
  })
  svg.addEventListener("click", (e) => {
    const box = svg.getBoundingClientRect()
    const at = ((e.clientX - box.left) / box.width) * W
    let best = 0
    for (let i = 1; i < n; i++) if (Math.abs(x(i) - at) < Math.abs(x(best) - at)) best = i
    if (n) onSelect(best)
  })
  container.replaceChildren(svg)
  return {
    // The move shown, as a vertical line (-1: none).
    mark(i) {
      const at = i >= 0 && i < n ? x(i) : -10
      cursor.setAttribute("x1", at)
      cursor.setAttribute("x2", at)
    },
  }
}
