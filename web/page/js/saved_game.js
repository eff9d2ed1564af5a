// The game under way kept in the browser (localStorage), so that a reload
// finds it as it was: the start, every move of the tree with its marks and
// comments, the position shown, how it ended, the clocks, and whether it was
// read from PGN.
import {Chess} from "chess.js"
import {newNode, pathTo} from "./pgn_game.js"

const KEY = "quorvane.game"

function pack(node) {
  return {m: node.move ? node.move.from + node.move.to + (node.move.promotion || "") : "", b: node.book || undefined,
    c: node.comments.length ? node.comments : undefined, n: node.nags.length ? node.nags : undefined,
    k: node.clk ?? undefined, x: node.children.map(pack)}
}

function unpack(data, parent, chess) {
  const made = chess.move({from: data.m.slice(0, 2), to: data.m.slice(2, 4), promotion: data.m[4]})
  const node = newNode(parent, made)
  node.fen = made.after
  restoreMarks(node, data)
  for (const child of data.x || []) {
    node.children.push(unpack(child, node, new Chess(node.fen)))
  }
  return node
}

function restoreMarks(node, data) {
  node.book = !!data.b
  node.comments = data.c || []
  node.nags = data.n || []
  node.clk = data.k ?? null
}

// game: the page's Game; clocks: {left, reached} or null.
export function saveGame(game, clocks) {
  const path = pathTo(game.node).map((n) => n.parent.children.indexOf(n))
  const data = {v: 1, start: game.startFen, root: pack(game.root), path, ended: game.ended, flagged: game.flagged,
    tags: game.tags, loaded: game.loaded, result: game.pgnResult, clocks}
  try { localStorage.setItem(KEY, JSON.stringify(data)) } catch { /* private mode: kept for this visit only */ }
}

export function forgetGame() {
  try { localStorage.removeItem(KEY) } catch { /* nothing kept */ }
}

// Fills a new Game (made from the start FEN by makeGame) with what was kept,
// or returns null when nothing was (or it cannot be read any more).
export function loadGame(makeGame) {
  let data
  try { data = JSON.parse(localStorage.getItem(KEY) || "null") } catch { return null }
  if (!data || data.v !== 1) return null
  try {
    const game = makeGame(data.start)
    restoreMarks(game.root, data.root)
    for (const child of data.root.x || []) game.root.children.push(unpack(child, game.root, new Chess(game.startFen)))
    let node = game.root
    for (const i of data.path) node = node.children[i] || node
    game.goTo(node)
    game.ended = data.ended || null
    game.flagged = data.flagged || null
    game.tags = data.tags || null
    game.loaded = !!data.loaded
    game.pgnResult = data.result
    return {game, clocks: data.clocks || null}
  } catch {
    return null
  }
}
