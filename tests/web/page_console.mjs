// The engine console beside a game: a search started there is the console's
// (its bestmove is no move of the game, and the game's next search stops it
// first); an option set there does not carry into the game; a search or
// option typed while the engine thinks for the game waits for that search,
// and "stop" leaves it alone; "quit" ends the engine and a new one takes its
// place, with the game's options, at the person's move and during the
// engine's.
// Usage: node page_console.mjs single|threads
import * as T from "./page_support.mjs"

const build = process.argv[2] === "threads" ? "threads" : "single"
// Out of the book, so that every search of the engine's is a real one.
const quiet = "4k3/pp3ppp/8/8/8/8/PP3PPP/4K3 w - - 0 1"

async function typeCommand(page, line) {
  await page.$eval("#console", (d) => { d.open = true })
  await page.$eval("#console-input", (el, l) => { el.value = l }, line)
  await page.$eval("#console-form", (f) => f.requestSubmit())
}

const logLength = async (page) => (await T.engineLines(page)).length
const historyLength = (page) => page.evaluate(() => window.quorvane.game.history().length)

await T.runPageTest(build, async ({browser, server, Chess}) => {
  const {page, problems} = await T.openPage(browser, server.url)
  await T.waitState(page, ["human"])
  await T.setSettings(page, {"time-mode": "move", "move-time": "0.2", color: "w", strength: "full"})
  await page.$eval("#fen", (el, f) => { el.focus(); el.value = f }, quiet)
  await page.keyboard.press("Enter")
  await T.waitState(page, ["human"])

  // The person's move while a console search runs: the engine's answer is
  // the one the game's own search gives, a legal move of the position.
  let from = await logLength(page)
  await typeCommand(page, "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves g1f3 g8f6 b1c3")
  await typeCommand(page, "go infinite")
  await page.waitForFunction((f) => window.quorvane.log.slice(f).some((l) => l.startsWith("info depth 5 ")), {timeout: 60000}, from)
  await T.clickMove(page, {from: "e1", to: "e2"})
  await page.waitForFunction(() => window.quorvane.game.history().length === 2, {timeout: 60000})
  await T.waitState(page, ["human"])
  const reply = await page.evaluate(() => window.quorvane.game.uciMoves()[1])
  const rules = new Chess(quiet)
  rules.move("Ke2")
  T.check(rules.moves({verbose: true}).some((m) => m.lan === reply), `after a console search the engine answers the game: ${reply}`)
  const lines = await T.engineLines(page, from)
  const bests = lines.map((l, i) => [l, i]).filter(([l]) => l.startsWith("bestmove"))
  const gameGo = lines.findIndex((l) => l.startsWith("> go movetime"))
  T.check(bests.length === 2 && bests[0][1] < gameGo && bests[1][0].split(" ")[1] === reply,
    "the console's search ended before the game's began, and the game's bestmove is the move played")

  // An option set in the console is the console's: the game's next search
  // runs with the game's MultiPV 1, one line of thought.
  from = await logLength(page)
  await typeCommand(page, "setoption name MultiPV value 3")
  await T.clickMove(page, {from: "e2", to: "e1"})
  await page.waitForFunction(() => window.quorvane.game.history().length === 4, {timeout: 60000})
  await T.waitState(page, ["human"])
  const search = await T.engineLines(page, from)
  const go = search.findIndex((l) => l.startsWith("> go movetime"))
  T.check(search.slice(0, go).includes("> setoption name MultiPV value 1"), "MultiPV 1 sent again before the game's search")
  T.check(!search.slice(go).some((l) => / multipv [2-9] /.test(l)), "and the game's search has one line")

  // Typed while the engine thinks for the game: "stop" leaves that search
  // alone, a console search waits until the game's move is in.
  await T.setSettings(page, {"move-time": "3"})
  from = await logLength(page)
  await T.clickMove(page, {from: "e1", to: "d1"})
  await T.waitState(page, ["engine"])
  await page.waitForFunction((f) => window.quorvane.log.slice(f).some((l) => l.startsWith("> go movetime 3000")), {timeout: 10000}, from)
  await typeCommand(page, "stop")
  await typeCommand(page, "go depth 3")
  await page.waitForFunction(() => window.quorvane.game.history().length === 6, {timeout: 60000})
  await T.waitState(page, ["human"])
  await page.waitForFunction((f) => window.quorvane.log.slice(f).includes("> go depth 3"), {timeout: 10000}, from)
  const during = await T.engineLines(page, from)
  const gameBest = during.findIndex((l) => l.startsWith("bestmove"))
  T.check(!during.slice(0, gameBest).some((l) => l === "> stop" || l === "> go depth 3") &&
    during.indexOf("> go depth 3") > gameBest, "the console's stop and search waited for the game's search to end")
  T.check(during.slice(0, gameBest).some((l) => l.startsWith("(")), `and the console says so: ${during.filter((l) => l.startsWith("(")).join(" ")}`)

  // "quit" at the person's move: a new engine answers the next move, at the
  // game's level, which the page sends it again.
  await T.setSettings(page, {"move-time": "0.2", strength: "1200"})
  from = await logLength(page)
  await typeCommand(page, "quit")
  await page.waitForFunction((f) => window.quorvane.log.slice(f).includes("uciok"), {timeout: 60000}, from)
  const plies = await historyLength(page)
  const move = new Chess(await T.pageFen(page)).moves({verbose: true})[0]
  await T.clickMove(page, move)
  await page.waitForFunction((n) => window.quorvane.game.history().length === n + 2, {timeout: 60000}, plies)
  const restarted = await T.engineLines(page, from)
  T.check(restarted.some((l) => l.startsWith("(the engine ended")), "the console says the engine ended and a new one starts")
  const level = restarted.indexOf("> setoption name UCI_Elo value 1200"), lastGo = restarted.findLastIndex((l) => l.startsWith("> go "))
  T.check(restarted.includes("> setoption name UCI_LimitStrength value true") && level >= 0 && level < lastGo,
    "after quit the new engine plays at the game's level and answers the person's move")

  // "quit" while the engine thinks: the new engine answers instead.
  await T.setSettings(page, {"move-time": "2"})
  await T.waitState(page, ["human"])
  const before = await historyLength(page)
  await T.clickMove(page, new Chess(await T.pageFen(page)).moves({verbose: true})[0])
  await T.waitState(page, ["engine"])
  await typeCommand(page, "quit")
  await page.waitForFunction((n) => window.quorvane.game.history().length === n + 2, {timeout: 60000}, before)
  T.check((await T.waitState(page, ["human", "over"])) !== "engine", "after quit during its search a new engine answers the move")

  T.checkClean(problems)
})
