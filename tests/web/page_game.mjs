// A whole game through the page's own board: random legal moves clicked as a
// person clicks them, against the engine at a short time a move (full
// strength, or a level when one is given). The game must end with the
// result and reason the rules library gives for the game the page recorded,
// the pieces on the board must be those of the final position, and the PGN
// downloaded the one shown.
// Usage: node page_game.mjs single|threads [elo]
import {mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync} from "node:fs"
import {tmpdir} from "node:os"
import {join} from "node:path"
import * as T from "./page_support.mjs"

const build = process.argv[2] === "threads" ? "threads" : "single"
const elo = process.argv[3] || ""

// A fixed seed: a failing game can be replayed move for move on the human side.
let seed = elo ? 1200 : 28
function random(n) {
  seed = (seed * 1103515245 + 12345) % 2147483648
  return Math.floor((seed / 2147483648) * n)
}

function rulesResult(chess) {
  if (chess.isCheckmate()) return {score: chess.turn() === "w" ? "0-1" : "1-0", reason: "checkmate"}
  if (chess.isStalemate()) return {score: "1/2-1/2", reason: "stalemate"}
  if (chess.isInsufficientMaterial()) return {score: "1/2-1/2", reason: "insufficient material"}
  if (chess.isThreefoldRepetition()) return {score: "1/2-1/2", reason: "repetition"}
  if (chess.isDrawByFiftyMoves()) return {score: "1/2-1/2", reason: "fifty moves"}
  return null
}

await T.runPageTest(build, async ({browser, server, Chess}) => {
  const {page, problems} = await T.openPage(browser, server.url)
  await T.waitState(page, ["human"])
  await T.setSettings(page, {"time-mode": "move", "move-time": "0.05", color: "w", strength: elo || "full"})
  const logStart = (await T.engineLines(page)).length
  mkdirSync(T.testOutDir, {recursive: true})
  let plies = 0, shot = false
  const screenshot = async () => {
    shot = true
    await new Promise((f) => setTimeout(f, 400))
    await page.screenshot({path: join(T.testOutDir, `page-${build}${elo ? "-level" + elo : ""}.png`)})
  }
  for (;;) {
    const state = await T.waitState(page, ["human", "over"], 120000)
    if (state === "over") break
    const chess = new Chess(await T.pageFen(page))
    const moves = chess.moves({verbose: true})
    const move = moves[random(moves.length)]
    await T.clickMove(page, move)
    await page.waitForFunction((n) => window.quorvane.game.history().length > n, {timeout: 10000}, plies)
    plies = await page.evaluate(() => window.quorvane.game.history().length)
    if (!shot && plies >= 20) await screenshot()
    if (plies > 1200) throw new Error("the game runs past 600 moves")
  }

  if (!shot) await screenshot()
  const pgn = await page.$eval("#pgn", (t) => t.value)
  const replay = new Chess()
  replay.loadPgn(pgn)
  const expected = rulesResult(replay)
  const shown = await page.$eval("#result", (r) => ({score: r.dataset.score, reason: r.dataset.reason, text: r.textContent}))
  console.log(`game of ${replay.history().length} plies: ${shown.text}`)
  T.check(expected !== null, "the rules library too finds the recorded game over")
  T.check(shown.score === expected.score && shown.reason === expected.reason,
    `the page gives the rules' result: ${shown.score} ${shown.reason} against ${expected.score} ${expected.reason}`)
  T.check(pgn.includes(`[Result "${expected.score}"]`), "the PGN carries the result")

  // The PGN downloaded is the one shown.
  const downloads = mkdtempSync(join(tmpdir(), "quorvane-pgn-"))
  const cdp = await page.createCDPSession()
  await cdp.send("Browser.setDownloadBehavior", {behavior: "allow", downloadPath: downloads})
  await page.click("#download-pgn")
  let saved = []
  for (let i = 0; i < 100 && saved.length === 0; i++) {
    await new Promise((f) => setTimeout(f, 100))
    saved = readdirSync(downloads).filter((f) => f.endsWith(".pgn"))
  }
  T.check(saved.length === 1 && readFileSync(join(downloads, saved[0]), "utf8") === pgn, `the PGN downloaded as ${saved[0]}`)
  rmSync(downloads, {recursive: true, force: true})

  const pieces = await page.$$eval("#board .pieces g[data-piece]", (gs) =>
    Object.fromEntries(gs.map((g) => [g.dataset.square, g.dataset.piece])))
  const want = {}
  for (const row of replay.board()) for (const p of row) if (p) want[p.square] = p.color + p.type
  T.check(JSON.stringify(Object.entries(pieces).sort()) === JSON.stringify(Object.entries(want).sort()),
    "the board shows the final position")

  const sent = (await T.engineLines(page, logStart)).filter((l) => l.startsWith("> "))
  const firstGo = sent.findIndex((l) => l.startsWith("> go "))
  T.check(firstGo >= 0 && sent.slice(firstGo).every((l) => !l.startsWith("> go ") || l === "> go movetime 50"),
    "every search of the game had 50 ms")
  if (elo) {
    const options = sent.slice(0, firstGo)
    T.check(options.includes("> setoption name UCI_LimitStrength value true") &&
      options.includes(`> setoption name UCI_Elo value ${elo}`), `level ${elo} set before the engine's first move`)
    T.check(pgn.includes(`[Black "Quorvane (level ${elo})"]`), "the PGN names the level")
  }
  T.checkClean(problems)
})
