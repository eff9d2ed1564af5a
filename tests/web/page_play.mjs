// Playing on the page, move by move: moves by keyboard alone (the board's
// arrow keys, a typed move), the engine's book moves marked; take back
// restores the position before
// the move taken back; a position set up from FEN with the engine to move
// gets a legal first engine move; the legal destinations of a piece picked up
// are marked; a promotion dragged and chosen in the board's dialog
// (a knight, not the queen a careless page would make) is the move played;
// castling rights and en-passant squares the position cannot have are
// dropped as the engine drops them; set-ups the engine would refuse, or no
// game can reach, are refused with the reason;
// a flag fall ends the game on time, and a take back after it gives the
// clocks back; the settings are still there after a
// reload, and a game clock game starts with the clocks running.
// Usage: node page_play.mjs single|threads
import * as T from "./page_support.mjs"

const build = process.argv[2] === "threads" ? "threads" : "single"

// As a person does it: the FEN pasted into the field, then Enter.
async function setUp(page, fen) {
  await page.$eval("#fen", (el, f) => { el.focus(); el.value = f }, fen)
  await page.keyboard.press("Enter")
}

const historyLength = (page) => page.evaluate(() => window.quorvane.game.history().length)

await T.runPageTest(build, async ({browser, server, Chess}) => {
  const {page, problems} = await T.openPage(browser, server.url, {width: 390, height: 844, isMobile: true, hasTouch: true})
  await T.waitState(page, ["human"])
  await T.setSettings(page, {"time-mode": "move", "move-time": "0.1", color: "w", strength: "full"})

  // By keyboard alone: Tab to the board, arrows and Enter from e2 to e4
  // (the focus starts on a1); then a move typed into the move field.
  await page.keyboard.press("Tab")
  for (const k of ["ArrowRight", "ArrowRight", "ArrowRight", "ArrowRight", "ArrowUp", "Enter", "ArrowUp", "ArrowUp", "Enter"])
    await page.keyboard.press(k)
  await T.waitState(page, ["human"])
  const first = await page.evaluate(() => window.quorvane.game.history()[0]?.san)
  T.check(first === "e4", `the board's keys play 1. ${first}`)
  const beforeSecond = await T.pageFen(page)
  await page.type("#move-input", "Nf3")
  await page.keyboard.press("Enter")
  await T.waitState(page, ["human"])
  const second = await page.evaluate(() => window.quorvane.game.history()[2]?.san)
  T.check(second === "Nf3", `the move typed is played: 2. ${second}`)
  // The engine says which of its answers come from its book (the answer to
  // 1. e4 always does): the page marks those and no others.
  const said = []
  for (const l of await T.engineLines(page)) {
    if (l.startsWith("> go ")) said.push(false)
    else if (l === "info string book move") said[said.length - 1] = true
  }
  const marks = await page.$$eval("#moves .move", (ms) => ms.map((m) => m.classList.contains("book")))
  T.check(said.length === 2 && said[0] && JSON.stringify(marks) === JSON.stringify([false, said[0], false, said[1]]),
    `the book moves marked: ${JSON.stringify(marks)}`)
  T.check(((await page.$eval("#pgn", (t) => t.value)).match(/\{book\}/g) || []).length === said.filter(Boolean).length,
    "and so in the PGN")

  // Take back: after 2. Nf3 and its answer, the position before 2. Nf3, and White to move again.
  await page.click("#take-back")
  await T.waitState(page, ["human"])
  T.check((await T.pageFen(page)) === beforeSecond, "take back restores the position before the move")
  T.check((await historyLength(page)) === 2, "take back removes the move and the engine's answer")
  // Taken back while the engine thinks (out of its book): its late answer must not land.
  const quiet = "4k3/pp3ppp/8/8/8/8/PP3PPP/4K3 w - - 0 1"
  await T.setSettings(page, {"move-time": "2"})
  await setUp(page, quiet)
  await T.waitState(page, ["human"])
  await T.clickMove(page, {from: "e1", to: "e2"})
  await T.waitState(page, ["engine"])
  await page.click("#take-back")
  await T.waitState(page, ["human"])
  await new Promise((f) => setTimeout(f, 2500))
  T.check((await T.pageFen(page)) === quiet && (await historyLength(page)) === 0,
    "a take back during the engine's search drops its move")

  // A set-up with the engine to move (it plays White, the person Black).
  await T.setSettings(page, {"move-time": "0.1", color: "b"})
  const fen = "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 1 5"
  await setUp(page, fen)
  await T.waitState(page, ["human"])
  const game = await page.evaluate(() => ({start: window.quorvane.game.startFen, moves: window.quorvane.game.uciMoves()}))
  T.check(game.start === fen && game.moves.length === 1, `the set-up position and the engine's first move ${game.moves[0]}`)
  const c = new Chess(fen)
  T.check(c.moves({verbose: true}).some((m) => m.lan === game.moves[0]), "the engine's first move is legal there")
  const pgn = await page.$eval("#pgn", (t) => t.value)
  T.check(pgn.includes(`[FEN "${fen}"]`) && pgn.includes('[SetUp "1"]'), "the PGN records the set-up")

  // The legal destinations marked once a piece is picked up, as many as the
  // rules give (the pawn's one square, the king's squares the queen leaves).
  await T.setSettings(page, {color: "w"})
  const fenPromotion = "8/1P4k1/8/8/8/8/6K1/3q4 w - - 0 1"
  await setUp(page, fenPromotion)
  await T.waitState(page, ["human"])
  const marked = async (square) => {
    const p = await T.squareCenter(page, square)
    await page.mouse.click(p.x, p.y)
    const squares = await page.$$eval("#board .markers .marker-dot, #board .markers .marker-bevel", (ms) =>
      ms.map((m) => m.parentNode.dataset.square))
    await page.mouse.click(p.x, p.y) // put it down again
    return squares.sort().join(" ")
  }
  const rules = new Chess(fenPromotion)
  for (const sq of ["b7", "g2"]) {
    const want = [...new Set(rules.moves({square: sq, verbose: true}).map((m) => m.to))].sort().join(" ")
    const shown = await marked(sq)
    T.check(shown === want, `the legal destinations of ${sq} marked: ${shown}`)
  }

  // Promotion, dragged: the person (White) underpromotes to a knight.
  await T.dragMove(page, {from: "b7", to: "b8", promotion: "n", color: "w"})
  await page.waitForFunction(() => window.quorvane.game.history().length >= 1, {timeout: 10000})
  const promoted = await page.evaluate(() => window.quorvane.game.history()[0].san)
  T.check(promoted === "b8=N", `the promotion chosen is the move played: ${promoted}`)

  // Castling rights whose king or rook is not at home, and an en-passant
  // square no double step has left, are dropped as the engine drops them: the
  // board offers the moves the engine knows (no O-O-O without a rook on a1,
  // no castling with the king off e1, no capture en passant of a pawn that is
  // not there), the FEN shown is the engine's, and the page says what it dropped.
  await T.waitState(page, ["human"])
  for (const [given, engines, square] of [
    ["4k3/8/8/8/8/8/8/4K2R w KQ - 0 1", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1"],
    ["4k3/8/8/8/8/8/8/R4K1R w KQ - 0 1", "4k3/8/8/8/8/8/8/R4K1R w - - 0 1", "f1"],
    ["4k3/8/8/3P4/8/8/8/4K3 w - e6 0 1", "4k3/8/8/3P4/8/8/8/4K3 w - - 0 1", "d5"],
  ]) {
    await setUp(page, given)
    await T.waitState(page, ["human"])
    const want = [...new Set(new Chess(engines).moves({square, verbose: true}).map((m) => m.to))].sort().join(" ")
    const offered = await marked(square)
    T.check(offered === want, `"${given}": ${square} offered only the engine's moves: ${offered}`)
    const shown = await page.$eval("#fen", (el) => el.value)
    const note = await page.evaluate(() => document.getElementById("fen-note")?.textContent)
    T.check(shown === engines && /dropped/.test(note), `set up as the engine holds it, "${shown}": ${note}`)
  }

  // Set-ups the engine refuses, or that no game can reach, are refused with
  // the reason, the game left as it was.
  const current = await T.pageFen(page)
  for (const [bad, reason] of [
    ["7k/8/8/8/8/8/1Q6/K7 w - - 0 1", "Black is in check with White to move"],
    ["kk6/8/8/8/8/8/8/K7 w - - 0 1", "Black has more than one king"],
    ["hello", "eight ranks"],
    ["rnbqkbnr/pppppppp/8/8/4N3/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "White has 17 men"],
    ["4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1", "White has 9 pawns"],
    // A second queen, or two bishops on light squares, with all eight pawns.
    ["4k3/8/8/8/8/8/PPPPPPPP/QQ2K3 w - - 0 1", "White has 1 piece beyond its starting set but no pawn missing"],
    ["B3k3/8/8/8/8/8/PPPPPPPP/4KB2 w - - 0 1", "White has 1 piece beyond its starting set but no pawn missing"],
    ["4k2P/8/8/8/8/8/8/4K3 w - - 0 1", "a pawn stands on the first or last rank"],
    ["4k3/8/3N4/1B6/8/8/8/4RK2 b - - 0 1", "Black is in check from 3 pieces at once"],
    ["8/8/8/4k3/3P1P2/8/8/4K3 b - - 0 1", "Black is in double check from two pawns"],
    ["8/8/8/4k3/5P2/3N4/8/4K3 b - - 0 1", "Black is in double check from a pawn and a knight"],
    // Checked by the f5 pawn, not by the one that has just come to d5.
    ["4k3/8/8/3pPp2/6K1/8/8/8 w - d6 0 1", "White is in check, which the double step to d6 cannot have given"],
  ]) {
    await setUp(page, bad)
    const status = await page.$eval("#status", (e) => e.textContent)
    T.check(status.startsWith("That FEN is no legal position: ") && status.includes(reason), `"${bad}" refused: ${status}`)
    T.check((await T.pageFen(page)) === current, "and the game left as it was")
    await page.$eval("#fen", (el) => el.blur())
  }

  // A flag fall: six seconds on the clock and no increment; the person,
  // having moved once, lets the clock run out.
  await page.click("#new-game")
  await T.setSettings(page, {"time-mode": "clock", "clock-minutes": "0.1", "clock-increment": "0"})
  await T.waitState(page, ["human"])
  await T.clickMove(page, {from: "e2", to: "e4"})
  await T.waitState(page, ["over"], 60000)
  const flag = await page.$eval("#result", (r) => ({score: r.dataset.score, reason: r.dataset.reason, text: r.textContent}))
  T.check(flag.score === "0-1" && flag.reason === "time", `White lost on time: ${flag.text}`)
  T.check((await page.$eval("#pgn", (t) => t.value)).includes('[Termination "time forfeit"]'), "the PGN says so")
  // Taken back, the game is back before 1. e4 with the six seconds White had
  // there, and goes on: the next move loses nothing.
  await page.click("#take-back")
  await T.waitState(page, ["human"])
  const back = await page.$$eval(".clock", (cs) => cs.map((c) => c.textContent))
  T.check((await historyLength(page)) === 0 && back.includes("White 0:06.0") && back.includes("Black 0:06.0"),
    `take back after the flag fall restores the clocks: ${back.join(", ")}`)
  await T.clickMove(page, {from: "e2", to: "e4"})
  await page.waitForFunction(() => window.quorvane.game.history().length === 2, {timeout: 60000})
  T.check((await T.waitState(page, ["human", "over"])) === "human" && (await page.$eval("#result", (r) => r.textContent)) === "",
    "and the game goes on after the next move")

  // The settings outlive the visit.
  // (Asked whether a new time control may end a game under way, the person says yes.)
  page.on("dialog", (d) => d.accept())
  const chosen = {color: "b", strength: "1500", "time-mode": "clock", "clock-minutes": "10", "clock-increment": "5", lines: "2"}
  await T.setSettings(page, chosen)
  await page.reload({waitUntil: "load"})
  await page.waitForFunction(() => document.documentElement.dataset.build, {timeout: 120000})
  const kept = await page.evaluate((ids) => Object.fromEntries(ids.map((id) => [id, document.getElementById(id).value])), Object.keys(chosen))
  T.check(JSON.stringify(kept) === JSON.stringify(chosen), `settings kept after a reload: ${JSON.stringify(kept)}`)
  // The engine (White now) moves first on the game clock, and then the person's clock runs.
  await T.waitState(page, ["human"])
  const sent = (await T.engineLines(page)).filter((l) => l.startsWith("> go "))
  T.check(sent[0] === "> go wtime 600000 btime 600000 winc 5000 binc 5000", `the engine's first search on the clock: ${sent[0]}`)
  const clocks = await page.$$eval(".clock", (cs) => cs.map((c) => ({text: c.textContent, hidden: c.hidden, running: c.classList.contains("running")})))
  T.check(clocks.every((c) => !c.hidden) && clocks[1].running && clocks[1].text.startsWith("Black") && !clocks[0].running,
    `the clocks shown, Black's (below) running: ${JSON.stringify(clocks)}`)

  T.checkClean(problems)
})
