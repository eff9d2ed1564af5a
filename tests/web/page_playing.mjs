// What people expect of a board while they play, each part in a fresh page:
// the game under way kept over a reload; a hint (an arrow, and a comment in
// the PGN); resigning; a draw offer the engine takes when it stands level or
// worse and declines when it stands better; the king in check marked; the
// sounds (off until turned on); the engine's thinking hidden by the setting;
// a move from an earlier position, which asks to take back to there; and on
// a phone's screen the move list and the clocks on the first screen.
// Usage: node page_playing.mjs single|threads
import {mkdirSync} from "node:fs"
import * as T from "./page_support.mjs"

const build = process.argv[2] === "threads" ? "threads" : "single"
const phone = {width: 390, height: 844, isMobile: true, hasTouch: true}

async function setUp(page, fen) {
  await page.$eval("#fen", (el, f) => { el.focus(); el.value = f }, fen)
  await page.keyboard.press("Enter")
  await page.waitForFunction((f) => window.quorvane.game.fen() === f, {timeout: 10000}, fen)
}

const plies = (page) => page.evaluate(() => window.quorvane.game.history().length)
const status = (page) => page.$eval("#status", (e) => e.textContent)
const result = (page) => page.$eval("#result", (r) => ({score: r.dataset.score, reason: r.dataset.reason, text: r.textContent}))

// One move of the person's and the engine's answer.
async function playPair(page, move) {
  const n = await plies(page)
  await T.clickMove(page, move)
  await page.waitForFunction((k) => window.quorvane.game.history().length === k + 2, {timeout: 60000}, n)
  await T.waitState(page, ["human"])
}

const parts = []
const part = (name, viewport, body) => parts.push({name, viewport, body})

part("a reload keeps the game", undefined, async (page) => {
  await T.setSettings(page, {"move-time": "0.1"})
  await playPair(page, {from: "e2", to: "e4"})
  await playPair(page, {from: "g1", to: "f3"})
  const before = await page.evaluate(() => window.quorvane.game.uciMoves().join(" "))
  await page.reload({waitUntil: "load"})
  await T.waitState(page, ["human"])
  const after = await page.evaluate(() => ({moves: window.quorvane.game.uciMoves().join(" "),
    list: document.querySelectorAll("#moves button.move").length}))
  T.check(after.moves === before && after.list === 4, `after a reload the game goes on: ${after.moves}`)
  // New game forgets it for the next reload.
  await page.click("#new-game")
  await page.reload({waitUntil: "load"})
  await T.waitState(page, ["human"])
  T.check((await plies(page)) === 0, "after New game a reload finds the new game")
})

part("hint", undefined, async (page) => {
  await T.setSettings(page, {"move-time": "0.1"})
  await setUp(page, "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1")
  await page.click("#hint")
  await page.waitForFunction(() => document.getElementById("status").textContent.startsWith("Hint: "), {timeout: 60000, polling: 50})
  const seen = await page.evaluate(() => ({status: document.getElementById("status").textContent,
    arrows: document.querySelectorAll("#board .arrow").length, pgn: document.getElementById("pgn").value}))
  T.check(seen.status === "Hint: Ra8#" && seen.arrows === 1, `the hint is the mate, with an arrow: "${seen.status}"`)
  T.check(seen.pgn.includes("{Hint: Ra8#}"), "and counted in the PGN as a comment")
  T.check(await page.$eval("#hint", (b) => !b.disabled), "Hint is offered again")
  await playPair(page, {from: "h2", to: "h3"})
  T.check((await page.$eval("#pgn", (t) => t.value)).includes("{Hint: Ra8#} 1. h3"), "the comment stays before the move played")
})

part("resign", undefined, async (page) => {
  const asked = []
  page.on("dialog", (d) => { asked.push(d.message()); d.accept() })
  T.check(await page.$eval("#resign", (b) => b.disabled), "no resigning before the first move")
  await T.setSettings(page, {"move-time": "0.1"})
  await playPair(page, {from: "d2", to: "d4"})
  await page.click("#resign")
  await T.waitState(page, ["over"])
  const r = await result(page)
  T.check(asked[0] === "Resign this game?" && r.score === "0-1" && r.reason === "resignation" && r.text.includes("White resigns"),
    `asked, then resigned: ${r.text}`)
  const pgn = await page.$eval("#pgn", (t) => t.value)
  T.check(pgn.includes('[Result "0-1"]') && pgn.includes("{White resigns} 0-1"), "the PGN ends with the resignation")
})

part("draw offers", undefined, async (page) => {
  for (const [fen, takes] of [
    ["4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", true],   // a queen down: the engine takes the draw
    ["q3k3/8/8/8/8/8/8/4K3 w - - 0 1", false],  // a queen up: it plays on
  ]) {
    await page.click("#new-game")
    await setUp(page, fen)
    await T.waitState(page, ["human"])
    await page.click("#offer-draw")
    await page.waitForFunction(() => /accepts|declines/.test(document.getElementById("status").textContent) ||
      document.getElementById("result").dataset.reason === "agreement", {timeout: 60000, polling: 50})
    const r = await result(page), said = await status(page)
    if (takes) T.check(r.score === "1/2-1/2" && r.reason === "agreement" && /Quorvane accepts, seeing -/.test(r.text), `${fen}: accepted, "${r.text}"`)
    else T.check(r.score === "" && /declines the draw: it sees \+/.test(said) && (await T.waitState(page, ["human"])) === "human",
      `${fen}: declined, the game goes on: "${said}"`)
  }
})

part("check marked, sounds, thinking hidden", undefined, async (page) => {
  await T.setSettings(page, {"move-time": "0.1"})
  T.check(await page.$eval("#sounds", (b) => !b.checked), "sounds are off at first")
  await playPair(page, {from: "e2", to: "e4"})
  T.check((await page.evaluate(() => window.quorvane.sounds.length)) === 0, "and no sound is made")
  await page.click("#sounds")
  await page.click("#show-thinking")
  // The queen gives check next to the king, which takes it.
  await setUp(page, "4k3/8/8/8/8/8/3q4/4K3 w - - 0 1")
  const check = await page.evaluate(async () => {
    await new Promise((f) => setTimeout(f, 300))
    const marks = [...document.querySelectorAll("#board .marker-check")]
    const king = document.querySelector('#board rect[data-square="e1"]').getBoundingClientRect()
    return marks.map((m) => { const b = m.getBoundingClientRect(); return Math.abs(b.x - king.x) < 2 && Math.abs(b.y - king.y) < 2 })
  })
  T.check(check.length === 1 && check[0], `the king in check on e1 is marked (${JSON.stringify(check)})`)
  const heard = await page.evaluate(() => window.quorvane.sounds.length)
  await T.clickMove(page, {from: "e1", to: "d2"})
  await page.waitForFunction((n) => window.quorvane.sounds.length > n, {timeout: 10000}, heard)
  T.check((await page.evaluate(() => window.quorvane.sounds.at(-1))) === "capture", "Kxd2 sounds as a capture")
  // The engine thinks with its score hidden: no evaluation, no depth shown.
  await page.click("#new-game")
  await T.clickMove(page, {from: "g1", to: "f3"})
  await page.waitForFunction(() => window.quorvane.game.history().length === 2, {timeout: 60000})
  const hidden = await page.evaluate(() => ({text: document.getElementById("eval-text").textContent,
    sounds: window.quorvane.sounds.slice(-2)}))
  T.check(hidden.text === "", `the engine's thinking hidden: no score on the bar ("${hidden.text}")`)
  T.check(hidden.sounds.length === 2 && hidden.sounds.every((s) => s === "move"), `a sound for each move: ${hidden.sounds}`)
})

part("a move from an earlier position", undefined, async (page) => {
  const answers = [], asked = []
  page.on("dialog", (d) => { asked.push(d.message()); return answers.shift() ? d.accept() : d.dismiss() })
  await T.setSettings(page, {"move-time": "0.1"})
  await playPair(page, {from: "e2", to: "e4"})
  await playPair(page, {from: "g1", to: "f3"})
  await page.click("#nav-start")
  await T.waitState(page, ["viewing"])
  T.check(/earlier position/.test(await status(page)), `stepping back in a game says so: "${await status(page)}"`)
  // "No" keeps the game as it was.
  answers.push(false)
  await T.clickMove(page, {from: "d2", to: "d4"})
  // The board shows the position again, the pawn back on d2.
  await page.waitForSelector('#board .pieces g[data-piece="wp"][data-square="d2"]', {timeout: 10000})
  const kept = await page.evaluate(() => window.quorvane.game.root.children.map((c) => c.move.san).join())
  T.check(asked[0] === "Take the game back to the start and play d4 there?" && kept === "e4", `asked "${asked[0]}"; no keeps the game (${kept})`)
  // "Yes" takes back to there and plays on with the engine.
  answers.push(true)
  await T.clickMove(page, {from: "d2", to: "d4"})
  await page.waitForFunction(() => window.quorvane.game.history().length === 2 && window.quorvane.game.history()[0].san === "d4",
    {timeout: 60000})
  await T.waitState(page, ["human"])
  T.check((await page.evaluate(() => window.quorvane.game.root.children.length)) === 1, "yes: the game goes on from d4, the old moves gone")
})

part("a side line during analysis", undefined, async (page) => {
  await page.click("#analyse")
  await T.waitState(page, ["analysing"])
  for (const move of [{from: "e2", to: "e4"}, {from: "e7", to: "e5"}]) {
    const n = await plies(page)
    await T.clickMove(page, move)
    await page.waitForFunction((k) => window.quorvane.game.history().length === k + 1, {timeout: 10000}, n)
  }
  // Left, with the focus on the board the moves were clicked on.
  await page.keyboard.press("ArrowLeft")
  await page.waitForFunction(() => window.quorvane.game.history().length === 1, {timeout: 10000})
  await T.clickMove(page, {from: "c7", to: "c5"})
  await page.waitForFunction(() => window.quorvane.game.history().map((m) => m.san).join() === "e4,c5", {timeout: 10000})
  const seen = await page.evaluate(() => ({
    replies: window.quorvane.game.root.children[0].children.map((c) => c.move.san).join(),
    variation: document.querySelector("#moves .variation")?.textContent,
    state: document.body.dataset.state,
  }))
  T.check(seen.replies === "e5,c5" && /c5/.test(seen.variation) && seen.state === "analysing",
    `1... c5 played after 1... e5 during analysis is a side line, e5 kept: ${JSON.stringify(seen)}`)
  await page.waitForFunction(() => document.querySelectorAll("#pv-lines li").length > 0, {timeout: 60000, polling: 50})
  const line = await page.$eval("#pv-lines .pv-moves", (e) => e.textContent)
  T.check(line.startsWith("2. "), `and the analysis goes on from the side line's position: ${line}`)
})

part("a phone's screen", phone, async (page) => {
  await T.setSettings(page, {"time-mode": "clock"})
  await T.setSettings(page, {"move-time": "0.1"})
  for (const move of [{from: "e2", to: "e4"}, {from: "g1", to: "f3"}]) await playPair(page, move)
  const boxes = await page.evaluate(() => {
    window.scrollTo(0, 0)
    const box = (id) => { const r = document.getElementById(id).getBoundingClientRect(); return {top: r.top, bottom: r.bottom} }
    return {moves: box("moves"), top: box("clock-top"), bottom: box("clock-bottom"), board: box("board"), height: innerHeight,
      width: document.documentElement.scrollWidth}
  })
  T.check(boxes.moves.bottom <= boxes.height && boxes.bottom.bottom <= boxes.height && boxes.top.top >= 0,
    `on a 390x844 screen the clocks and the move list are on the first screen: ${JSON.stringify(boxes)}`)
  T.check(boxes.width <= 390, `and nothing wider than the screen (${boxes.width} px)`)
  mkdirSync(T.testOutDir, {recursive: true})
  await page.screenshot({path: `${T.testOutDir}/page-phone-${build}.png`})
})

await T.runPageParts(build, parts)
