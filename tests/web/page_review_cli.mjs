// The page and the command line review a game alike: the same small game
// reviewed in the page and by `quorvane annotate --depth 8`, with either
// search, gives the same classes move for move and the same annotated PGN,
// byte for byte.
// Usage: node page_review_cli.mjs single|threads [path to quorvane]
import {spawnSync} from "node:child_process"
import {existsSync} from "node:fs"
import {join} from "node:path"
import * as T from "./page_support.mjs"

const build = process.argv[2] === "threads" ? "threads" : "single"
const binary = process.argv[3] || join(T.sourceDir, "build/release/quorvane")

// A game with a little of everything: marks of each kind, a check, a
// capture, a game comment with a clock kept and an evaluation replaced.
const GAME = `[Event "Side by side"]
[Site "Here"]
[White "Page"]
[Black "Command"]
[Result "0-1"]

1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qf3 {[%eval 9.99] [%clk 0:01:00]} Nd4 5. Qd3 d5
6. exd5 Bf5 7. Qc3 Nxc2+ 0-1
`

await T.runPageTest(build, async ({browser, server}) => {
  T.check(existsSync(binary), `${binary} is built`)
  const {page, problems} = await T.openPage(browser, server.url)
  await T.waitState(page, ["human"])
  for (const search of ["classic", "modern"]) {
    const run = spawnSync(binary, ["annotate", "--depth", "8", "--search", search, "--json"], {input: GAME, encoding: "utf8"})
    T.check(run.status === 0, `quorvane annotate --depth 8 --search ${search} ran${run.status ? `: ${run.stderr}` : ""}`)
    const native = JSON.parse(run.stdout.trim().split("\n")[0])

    await page.evaluate((s) => { window.quorvane.settings.reviewSearch = s }, search)
    await page.$eval("#pgn-input", (el, t) => { el.value = t; el.dispatchEvent(new Event("input")) }, GAME)
    await page.click("#pgn-form button[type=submit]")
    await page.select("#review-limit", "depth:8")
    // The first review's "Review done" must not pass for the second's.
    await page.$eval("#review-status", (el) => { el.textContent = "" })
    await page.click("#review")
    await page.waitForFunction(() => document.getElementById("review-status").textContent.startsWith("Review done"),
      {timeout: 300000, polling: 200})
    const mine = await page.evaluate(() => ({
      classes: window.quorvane.review.result.moves.map((m) => m.cls),
      better: window.quorvane.review.result.moves.map((m) => m.line.join(" ")),
      pgn: document.getElementById("review-pgn").value,
    }))
    const theirs = native.moves.map((m) => m.class)
    T.check(JSON.stringify(mine.classes) === JSON.stringify(theirs), `${search}: the same classes: ${JSON.stringify(mine.classes)} / ${JSON.stringify(theirs)}`)
    T.check(JSON.stringify(mine.better) === JSON.stringify(native.moves.map((m) => m.bestLine.join(" "))), `${search}: the same better lines`)
    T.check(mine.pgn === native.pgn, mine.pgn === native.pgn ? `${search}: the same annotated PGN, byte for byte`
      : `${search}: the same annotated PGN:\n${mine.pgn}\n--- the command's:\n${native.pgn}`)
  }
  T.checkClean(problems)
})
