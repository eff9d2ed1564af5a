// Games read from PGN and reviewed on the page, as a new user meets it: two
// games pasted (one from a FEN start), the one chosen from the list; the
// moves stepped through by keys, buttons and clicks in the list; a side line
// played from an earlier position; a PGN that cannot be read refused with
// its line, the game on the board kept; a review at a fixed depth that marks
// the planted blunders (a rook left hanging, a mate in one missed) ?? with
// the right better move, draws one point per move and lists the marked moves
// for a screen reader; the annotated PGN read again by chess.js with the
// moves unchanged.
// Usage: node page_review.mjs single|threads
import {mkdtempSync, rmSync, writeFileSync} from "node:fs"
import {tmpdir} from "node:os"
import {join} from "node:path"
import * as T from "./page_support.mjs"

const build = process.argv[2] === "threads" ? "threads" : "single"

// Game 1: Black's 3... Nf6 allows Qxf7#, which White misses with 4. Qf3.
// Game 2 (a FEN start): 1. Kh2 leaves the rook on d1 to its black rival,
// where 1. Rxd8+ wins a rook.
const GAMES = `[Event "Planted mate"]
[White "Anna"]
[Black "Bert"]
[Result "*"]

1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 {[%clk 0:04:50]} 4. Qf3 {[%clk 0:04:41]} Nd4 *

[Event "Planted rook"]
[White "Carl"]
[Black "Dora"]
[SetUp "1"]
[FEN "3r2k1/5pp1/7p/8/8/7P/5PP1/3R2K1 w - - 0 1"]
[Result "*"]

1. Kh2 Rxd1 2. g4 Kf8 *
`

const shown = (page) => page.evaluate(() => ({
  fen: window.quorvane.game.fen(), plies: window.quorvane.game.history().length,
  current: document.querySelector("#moves .current")?.textContent || "",
  status: document.getElementById("status").textContent, state: document.body.dataset.state,
  clocks: [...document.querySelectorAll(".clock")].filter((c) => !c.hidden).map((c) => c.textContent).join(" / "),
}))

async function loadPgn(page, text, choice) {
  await page.$eval("#pgn-input", (el, t) => { el.value = t; el.dispatchEvent(new Event("input")) }, text)
  await page.click("#pgn-form button[type=submit]")
  if (choice !== undefined) {
    await page.select("#game-choice", String(choice))
    await page.click("#pgn-form button[type=submit]")
  }
  return page.$eval("#pgn-note", (e) => e.textContent)
}

// Waits for the board to show the game's position.
async function boardMatches(page) {
  await page.waitForFunction(() => {
    const g = window.quorvane.game
    const want = g.chess.board().flat().filter(Boolean).map((p) => `${p.square}${p.color}${p.type}`).sort().join()
    const got = [...document.querySelectorAll("#board .pieces g[data-piece]")].map((e) => `${e.dataset.square}${e.dataset.piece}`).sort().join()
    return want === got
  }, {timeout: 10000, polling: 50})
}

async function review(page, limit) {
  await page.select("#review-limit", limit)
  await page.click("#review")
  await page.waitForFunction(() => !document.getElementById("review-result").hidden &&
    document.getElementById("review-status").textContent.startsWith("Review done"), {timeout: 300000, polling: 200})
  return page.evaluate(() => {
    const r = window.quorvane.review.result
    return {
      moves: r.moves.map((m) => ({san: m.san, cls: m.cls, better: m.line[0] || ""})),
      points: document.querySelectorAll("#graph circle.graph-point").length,
      marks: [...document.querySelectorAll("#review-marks li")].map((li) => li.textContent),
      pgn: document.getElementById("review-pgn").value,
    }
  })
}

await T.runPageTest(build, async ({browser, server, Chess}) => {
  const {page, problems} = await T.openPage(browser, server.url)
  await T.waitState(page, ["human"])

  // ---- Two games pasted: the list names them; the second (from its FEN) chosen.
  let note = await loadPgn(page, GAMES)
  const options = await page.$$eval("#game-choice option", (os) => os.map((o) => o.textContent))
  T.check(options.length === 2 && options[0].includes("Anna – Bert") && options[1].includes("Carl – Dora"),
    `two games offered by their tags: ${JSON.stringify(options)}`)
  T.check(note.includes("Anna"), `the first is loaded at once: "${note}"`)
  note = await loadPgn(page, GAMES, 1)
  await boardMatches(page)
  let now = await shown(page)
  T.check(now.fen === "3r2k1/5pp1/7p/8/8/7P/5PP1/3R2K1 w - - 0 1" && now.plies === 0 && now.state === "viewing",
    `game 2 shown at its FEN start, the engine not playing it (${now.fen}, ${now.state}): "${note}"`)

  // ---- Stepping: keys, the buttons, a click in the list; the board follows.
  const steps = [
    ["key End", () => page.keyboard.press("End"), 4, "Kf8"],
    ["key Left", () => page.keyboard.press("ArrowLeft"), 3, "g4"],
    ["key Home", () => page.keyboard.press("Home"), 0, ""],
    ["key Right", () => page.keyboard.press("ArrowRight"), 1, "Kh2"],
    ["button forward", () => page.click("#nav-forward"), 2, "Rxd1"],
    ["button back", () => page.click("#nav-back"), 1, "Kh2"],
    ["button end", () => page.click("#nav-end"), 4, "Kf8"],
    ["button start", () => page.click("#nav-start"), 0, ""],
    ["click on g4", () => page.click('#moves button.move[data-ply="3"]'), 3, "g4"],
  ]
  await page.$eval("#review", (b) => b.focus())  // focus on the page, not in a field or on the board
  for (const [how, act, plies, current] of steps) {
    await act()
    await boardMatches(page)
    now = await shown(page)
    T.check(now.plies === plies && now.current === current, `${how}: ${plies} plies shown, "${now.current}" current`)
  }
  // The arrow keys in a field move its caret, not the game.
  await page.focus("#move-input")
  await page.keyboard.press("ArrowLeft")
  T.check((await shown(page)).plies === 3, "Left in the move field leaves the game where it is")

  // ---- A side line: a move from an earlier position keeps the game's own.
  await page.click('#moves button.move[data-ply="1"]')
  await boardMatches(page)
  await T.clickMove(page, {from: "d8", to: "d2"})
  await page.waitForFunction(() => window.quorvane.game.history().length === 2, {timeout: 10000})
  const tree = await page.evaluate(() => ({
    main: window.quorvane.game.pgn({}),
    variation: document.querySelector("#moves .variation")?.textContent || "",
    current: document.querySelector("#moves .current")?.textContent,
  }))
  T.check(tree.variation.includes("Rd2") && tree.current === "Rd2", `the side line shown in the list: "${tree.variation}"`)
  T.check(/1\. Kh2 Rxd1 \(1\.\.\. Rd2\) 2\. g4 Kf8/.test(tree.main), `and kept in the PGN beside the game's moves: ${tree.main.split("\n\n")[1]}`)
  const replay = new Chess()
  replay.loadPgn(tree.main)
  T.check(replay.history().join(" ") === "Kh2 Rxd1 g4 Kf8", "chess.js reads the game's main line from it")

  // ---- A bad PGN: its line named, the game on the board kept.
  const before = await shown(page)
  for (const [text, line, words] of [
    [`[Event "x"]\n\n1. e4 e5\n2. Nf3 Nc6\n3. Bxe8 *\n`, 5, "illegal move Bxe8"],
    [`[Event "x"]\n[White "y"\n\n1. e4 *\n`, 2, "tag"],
    [`1. e4 {a comment\nnever closed *\n`, 1, "comment not closed"],
    [`1. e4 e5 (1... c5 2. Nf3 *\n`, 1, "variation not closed"],
  ]) {
    note = await loadPgn(page, text)
    now = await shown(page)
    T.check(note.includes(`ine ${line}`) && note.includes(words) && note.includes("kept") && now.fen === before.fen &&
      now.plies === before.plies, `refused, naming line ${line}: "${note}"`)
  }
  // Written as people write: CR LF, 0-0, no dots, marks and NAGs, a semicolon comment.
  note = await loadPgn(page, '\uFEFF[Event "x"]\r\n\r\n1.e4 e5 2 Nf3 Nc6!? 3.Bc4 Bc5 ; Italian\r\n4.0-0 $1 Nf6 5 d3?! 0-0 1/2-1/2\r\n')
  await page.keyboard.press("End")
  T.check((await shown(page)).plies === 10, `PGN as people write it read whole: "${note}"`)

  // A .pgn file opened with the file field, as a person picks one.
  const dir = mkdtempSync(join(tmpdir(), "quorvane-pgn-"))
  writeFileSync(join(dir, "club.pgn"), '[Event "From a file"]\r\n[White "Ida"]\r\n[Black "Jan"]\r\n\r\n1. d4 d5 2. c4 *\r\n')
  await (await page.$("#pgn-file")).uploadFile(join(dir, "club.pgn"))
  await page.waitForFunction(() => document.getElementById("pgn-note").textContent.includes("Ida"), {timeout: 10000})
  T.check((await page.evaluate(() => window.quorvane.game.tags.Event)) === "From a file", "a .pgn file opened is loaded")
  rmSync(dir, {recursive: true, force: true})

  // ---- The review of game 1 at a fixed depth: the missed mate ??, better Qxf7#.
  note = await loadPgn(page, GAMES, 0)
  await page.click('#moves button.move[data-ply="6"]')
  T.check((await shown(page)).clocks === "Black 4:50 / White –", `the [%clk] times of the move shown: ${(await shown(page)).clocks}`)
  let r = await review(page, "depth:8")
  console.log(r.moves.map((m) => `${m.san}${m.cls ? ` (${m.cls}, better ${m.better})` : ""}`).join(" "))
  const find = (san) => r.moves.find((m) => m.san === san)
  T.check(find("Qf3").cls === "blunder" && find("Qf3").better === "Qxf7#", `4. Qf3 missed the mate: ${JSON.stringify(find("Qf3"))}`)
  T.check(find("Nf6").cls === "blunder", `3... Nf6 allowed it: ${JSON.stringify(find("Nf6"))}`)
  T.check(r.points === r.moves.length && r.points === 8, `the graph has one point per move (${r.points})`)
  T.check(r.marks.some((m) => m.startsWith("4. Qf3??") && m.includes("better Qxf7#")), `the marked moves listed: ${JSON.stringify(r.marks)}`)
  // The annotated PGN: the evaluations, the NAG, the better line; read again with the moves unchanged.
  T.check(/\[Annotator "Quorvane [^"]* \((classic|modern) search, depth 8\)"\]/.test(r.pgn) && /4\. Qf3 \$4 \{\[%eval -?\d+\.\d\d\] \[%clk 0:04:41\]\} \(4\. Qxf7# \{\[%eval #1\]\}\)/.test(r.pgn.replace(/\s+/g, " ")),
    `the annotated PGN marks 4. Qf3 $4 with its better line:\n${r.pgn}`)
  const again = new Chess()
  again.loadPgn(r.pgn)
  T.check(again.history().join(" ") === "e4 e5 Bc4 Nc6 Qh5 Nf6 Qf3 Nd4", "chess.js reads the annotated game, the moves unchanged")
  T.check(r.pgn.split("\n").every((l) => l.length <= 79), "no line of it longer than 79 characters")

  // A click on the graph goes to the move under it: the last one at the right edge.
  const box = await (await page.$("#graph svg")).boundingBox()
  await page.mouse.click(box.x + box.width - 2, box.y + box.height / 2)
  await boardMatches(page)
  T.check((await shown(page)).plies === 8, "a click at the graph's right end shows the last move")
  // A marked move in the list is a button that goes there.
  await page.click("#review-marks li.blunder button")
  T.check((await shown(page)).plies === 6, "the first marked move's button shows 3... Nf6")

  // What a screen reader gets of the review: the graph one image named by its
  // text, the marked moves a list of buttons, the progress bar gone.
  const ax = await page.accessibility.snapshot({interestingOnly: false})
  const all = []
  const walk = (n) => { all.push(n); (n.children || []).forEach(walk) }
  walk(ax)
  const graph = all.find((n) => n.role === "image" && /Evaluation graph over 8 moves/.test(n.name || ""))
  const inside = []
  const walkIn = (n) => { if (n !== graph && n.name) inside.push(`${n.role} ${n.name}`); (n.children || []).forEach(walkIn) }
  if (graph) walkIn(graph)
  T.check(!!graph && inside.length === 0, `the graph is one image with a text alternative, nothing read inside it: "${graph?.name}" ${inside}`)
  const markButtons = all.filter((n) => n.role === "button" && /^\d+\.(\.\.)? \S+\?/.test(n.name || "")).map((n) => n.name)
  T.check(markButtons.includes("4. Qf3??") && markButtons.includes("3... Nf6??"), `the marked moves as buttons: ${markButtons.join(", ")}`)
  T.check(all.some((n) => n.role === "button" && n.name === "Forward a move"), "the stepping buttons are named")
  T.check(all.some((n) => n.role === "button" && n.name === "4. Qf3, blunder"), "the move list reads a move with its number and class")

  // ---- Game 2: the rook left hanging, ??, better Rxd8+.
  await loadPgn(page, GAMES, 1)
  r = await review(page, "depth:8")
  T.check(r.moves[0].san === "Kh2" && r.moves[0].cls === "blunder" && r.moves[0].better === "Rxd8+",
    `1. Kh2 left the rook: ${JSON.stringify(r.moves[0])}`)
  T.check(r.moves[1].cls === null, `1... Rxd1 took it, unmarked: ${JSON.stringify(r.moves[1])}`)
  T.check(r.pgn.includes('[FEN "3r2k1/5pp1/7p/8/8/7P/5PP1/3R2K1 w - - 0 1"]') && r.pgn.includes("1. Kh2 $4"),
    "the annotated game keeps its FEN start")

  // ---- A review cancelled: its progress bar and Cancel button go, nothing half done is shown.
  await page.select("#review-limit", "depth:14")
  await page.click("#review")
  await page.waitForFunction(() => !document.getElementById("review-progress").hidden, {timeout: 10000})
  await page.click("#review-cancel")
  await page.waitForFunction(() => document.getElementById("review-status").textContent === "Review cancelled",
    {timeout: 60000, polling: 100})
  T.check(await page.evaluate(() => document.getElementById("review-progress").hidden && document.getElementById("review-cancel").hidden &&
    !document.getElementById("review").disabled), "cancelled: the bar and Cancel gone, Review offered again")

  T.checkClean(problems)
})
