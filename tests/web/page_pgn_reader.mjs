// The page's PGN reader (web/page/js/pgn_game.js) on games as different
// writers leave them, run under node with the page's own chess.js: what each
// game's main line and side lines are, which games are refused with which
// line and reason, and a game written out again reads back the same.
// Usage: node page_pgn_reader.mjs
import assert from "node:assert/strict"
import {existsSync} from "node:fs"
import {dirname, join, resolve} from "node:path"
import {fileURLToPath, pathToFileURL} from "node:url"
import {skip} from "./engine_lines.mjs"

const here = dirname(fileURLToPath(import.meta.url))
const js = resolve(here, "../../web/page/js")
if (!existsSync(resolve(here, "../../web/node_modules/chess.js"))) skip("web/node_modules is missing chess.js (npm ci in web/)")
const {readGames, mainLine, treeMoveText, wrapWords} = await import(pathToFileURL(join(js, "pgn_game.js")).href)

const san = (root) => mainLine(root).map((n) => n.move.san).join(" ")

// A file as a database exports it: tags, one game after another, a game
// with a nested variation and NAGs, one without a result, CR LF ends.
const database = [
  '[Event "Club"]', '[Site "?"]', '[White "A"]', '[Black "B"]', '[Result "1-0"]', "",
  "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 (3...Nf6 4.O-O (4.d3 Bc5) 4...Nxe4) 4.Ba4 $1 Nf6 1-0", "",
  '[Event "Club"]', '[White "C"]', '[Black "D"]', "",
  "1. d4 d5 2. c4 e6", "",
  '[Event "Club"]', '[White "E"]', '[Black "F"]', '[Result "0-1"]', "",
  "1. e4 e5 2. Bc4 Nc6 3. Bxf7+ Kxf7 4. Qh5 Kxe8 0-1", "",
].join("\r\n")

// An online download: clock and evaluation comments, check signs, a
// black-to-move FEN start, and its own annotations.
const online = `[Event "Rated blitz game"]
[Site "https://example.org/abcd"]
[White "north"]
[Black "south"]
[Result "0-1"]
[SetUp "1"]
[FEN "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 3 2"]

2... Nf6 { [%eval 0.2] [%clk 0:03:00] } 3. Nc3?! { [%eval -0.1] [%clk 0:02:58] } 3... Bb4 { [%clk 0:02:57] } 4. Nd5 Nxe4 5. Qe2 0-0 ; castled
6. Nxb4 Nxb4 7. Qxe4?? { [%clk 0:02:40] } 7... d5 0-1
`

// A desktop program's export: long comments over several lines, a %
// escape line, numbers without dots, long algebraic moves.
const desktop = `% written by hand for the test
[Event "Analysis"]
[White "G"]
[Black "H"]
[Result "*"]

{A game with
notes over two lines} 1 e2-e4 e7e5 2 Ng1-f3 {the knight} Nb8c6 3 Bf1-c4 Bf8-c5 *
`

const cases = [
  // [text, games: [main line | {error, line}], side lines of the first game]
  [database, ["e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6", "d4 d5 c4 e6", {error: "illegal move Kxe8", line: 20}], 2],
  [online, ["Nf6 Nc3 Bb4 Nd5 Nxe4 Qe2 O-O Nxb4 Nxb4 Qxe4 d5"], 0],
  [desktop, ["e4 e5 Nf3 Nc6 Bc4 Bc5"], 0],
  ["1. e4 e5 2. Nf3 Nc6 3. Bxe8 *", [{error: "illegal move Bxe8", line: 1}], 0],
  ["\uFEFF1. e4 e5\n2. Ke3 *", [{error: "illegal move Ke3", line: 2}], 0],
  ["1. e4 Xe5 *", [{error: "not a move: Xe5", line: 1}], 0],
  ['[White "x"\n\n1. e4 *', [{error: "tag not closed", line: 1}], 0],
  ["1. e4 e5 ) 2. Nf3 *", [{error: "a ) without its (", line: 1}], 0],
  ["1. e4 e5 (1... c5\n2. Nf3 *", [{error: "a variation not closed before the result", line: 2}], 0],
  ["1. e4 -- 2. d4 *", [{error: "a null move cannot be reviewed", line: 1}], 0],
  ['[SetUp "1"]\n[FEN "8/8/8/8/8/8/8/8 w - - 0 1"]\n\n*', [{error: "bad FEN: White has no king", line: 1}], 0],
]

for (const [text, want, sideLines] of cases) {
  const games = readGames(text)
  const got = games.map((g) => (g.error ? {error: g.error, line: g.line} : san(g.root)))
  assert.deepEqual(got, want, `${JSON.stringify(text.slice(0, 40))}...`)
  const first = games[0]
  if (!first.error) {
    let variations = 0
    const walk = (n) => { variations += Math.max(0, n.children.length - 1); n.children.forEach(walk) }
    walk(first.root)
    assert.equal(variations, sideLines, "side lines kept")
    // Written out and read again: the same tree, comments and NAGs included.
    const again = readGames(`${wrapWords([...treeMoveText(first.root), "*"])}\n`)[0]
    const shape = (n) => ({san: n.move?.san, c: n.comments, g: n.nags, k: n.children.map(shape)})
    if (first.startFen === "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1")
      assert.deepEqual(shape(again.root), shape(first.root), "written and read again unchanged")
  }
  console.log(`ok: ${JSON.stringify(got).slice(0, 110)}`)
}

// What the online game's comments give: the clocks, the marks as NAGs.
const [game] = readGames(online)
const line = mainLine(game.root)
assert.deepEqual(line.slice(0, 3).map((n) => n.clk), [180000, 178000, 177000], "[%clk] read")
assert.deepEqual(line[1].nags, [6], "?! read as $6")
assert.deepEqual(line[9].nags, [4], "?? read as $4")
assert.equal(game.tags.Site, "https://example.org/abcd")
console.log("pgn reader: passed")
