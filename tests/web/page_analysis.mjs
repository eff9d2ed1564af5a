// Analysis on the page: three lines asked for show three scored lines, with
// depth and speed, the best move drawn on the board and the evaluation bar
// moved; "stop" during the infinite analysis is answered within 200 ms, as
// the page measures it from its "stop" to the engine's "bestmove". In the
// threaded build the page searches with 4 threads. A long game's move list
// scrolls to its last move at any window width.
// Usage: node page_analysis.mjs single|threads
import * as T from "./page_support.mjs"

const build = process.argv[2] === "threads" ? "threads" : "single"
const sleep = (ms) => new Promise((f) => setTimeout(f, ms))

await T.runPageTest(build, async ({browser, server, Chess}) => {
  const {page, problems} = await T.openPage(browser, server.url)
  await T.waitState(page, ["human"])
  await T.setSettings(page, {lines: "3"})
  // Out of the book, with a few moves worth the same.
  await page.$eval("#fen", (el) => { el.focus(); el.value = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4" })
  await page.keyboard.press("Enter")
  await T.waitState(page, ["human"])
  const logStart = (await T.engineLines(page)).length

  const stops = []
  for (let round = 0; round < 3; round++) {
    await page.click("#analyse")
    await T.waitState(page, ["analysing"])
    await page.waitForFunction(() => document.querySelectorAll("#pv-lines li.pv").length === 3 &&
      [...document.querySelectorAll("#pv-lines .meta")].every((m) => /depth ([5-9]|\d\d)/.test(m.textContent)),
    {timeout: 120000, polling: 100})
    if (round === 0) {
      const lines = await page.$$eval("#pv-lines li.pv", (lis) => lis.map((li) => ({
        score: li.querySelector("b").textContent, moves: li.querySelector(".pv-moves").textContent,
        meta: li.querySelector(".meta").textContent,
      })))
      console.log(lines.map((l) => `  ${l.score} ${l.moves} (${l.meta})`).join("\n"))
      T.check(lines.every((l) => /^([+-]?\d+\.\d\d|[+-]M\d+)$/.test(l.score)), "three lines, each with a score")
      T.check(lines.every((l) => /^4\. \S+/.test(l.moves)), "each line's moves in algebraic notation from move 4")
      T.check(new Set(lines.map((l) => l.moves.split(" ")[1])).size === 3, "three different first moves")
      T.check(lines.every((l) => /depth \d+ · [\d.]+ [kM]?n\/s/.test(l.meta)), "each with its depth and speed")
      T.check(await page.$("#board .arrow") !== null, "the best move is drawn on the board")
      // The bar shows an evaluation (a level one, 0.00, leaves it at the middle).
      const fill = await page.$eval("#eval-fill", (e) => e.style.height)
      const said = await page.$eval("#eval-bar", (e) => e.getAttribute("aria-valuetext"))
      T.check(fill !== "" && said && said !== "No evaluation yet", `the evaluation bar shows the score (${fill}, ${said})`)
      const sent = (await T.engineLines(page, logStart)).filter((l) => l.startsWith("> "))
      T.check(sent.includes("> setoption name MultiPV value 3") && sent.includes("> go infinite"), "MultiPV 3 and go infinite sent")
      const searchSet = sent.slice(0, sent.indexOf("> go infinite")).filter((l) => l.startsWith("> setoption name Search ")).pop()
      T.check(!(await page.$eval("#search-label", (l) => l.hidden)) && (await page.$eval("#search", (e) => e.value)) === "modern",
        "the choice of search shown, the modern one by default")
      T.check(searchSet === "> setoption name Search value modern", `the modern search set before the analysis (${searchSet})`)
    }
    await sleep(500)
    await page.click("#analyse")
    await page.waitForFunction(() => document.getElementById("analysis-note").dataset.stopMs, {timeout: 30000})
    stops.push(Number(await page.$eval("#analysis-note", (e) => e.dataset.stopMs)))
    await T.waitState(page, ["human"])
  }
  stops.sort((a, b) => a - b)
  console.log(`stop answered after ${stops.join(", ")} ms`)
  // The median of three: one scheduling hiccup of a loaded machine is no fault of the page.
  T.check(stops[1] < 200, `"stop" during go infinite answered within 200 ms (median ${stops[1]} ms)`)

  // The classic search chosen: the next analysis runs with it.
  const beforeClassic = (await T.engineLines(page)).length
  await T.setSettings(page, {search: "classic"})
  await page.click("#analyse")
  await T.waitState(page, ["analysing"])
  await page.waitForFunction((f) => window.quorvane.log.slice(f).includes("> go infinite"), {timeout: 30000}, beforeClassic)
  const classicSent = (await T.engineLines(page, beforeClassic)).filter((l) => l.startsWith("> "))
  T.check(classicSent.indexOf("> setoption name Search value classic") >= 0 &&
    classicSent.indexOf("> setoption name Search value classic") < classicSent.indexOf("> go infinite"),
    `the classic search set before the next analysis: ${classicSent.join(" | ")}`)
  await page.click("#analyse")
  await T.waitState(page, ["human"])
  await T.setSettings(page, {search: "modern"})

  if (build === "threads") {
    // The page's Threads setting (by default as many as the machine has
    // cores, at most 4; the stops above ran so) set to 4 reaches the engine.
    await T.setSettings(page, {threads: "4"})
    const status = await page.$eval("#engine-status", (e) => e.textContent)
    T.check(status.includes("4 threads"), `the page says which: "${status}"`)
    const from = (await T.engineLines(page)).length
    await page.click("#analyse")
    await page.waitForFunction((f) => window.quorvane.log.slice(f).some((l) => l.startsWith("info depth 8 ")), {timeout: 120000}, from)
    // The page sends an option only when it changes: on a machine of four
    // cores or more, 4 was the default and went to the engine before the
    // first search. What counts is the last Threads the engine got before
    // this search.
    const sent = (await T.engineLines(page)).filter((l) => l.startsWith("> "))
    const search = sent.lastIndexOf("> go infinite")
    const lastThreads = sent.slice(0, search).filter((l) => l.startsWith("> setoption name Threads value ")).pop()
    T.check(search >= 0 && lastThreads === "> setoption name Threads value 4", `Threads 4 set before the search (${lastThreads})`)
    await page.click("#analyse")
    await T.waitState(page, ["human"])

    // Four search threads: in a fresh page, one thread searches node for node
    // what the native engine does (its first search there: 1185076 nodes at
    // depth 10), while with four the helpers' nodes count too, and the page
    // runs three more workers (threads) than with one.
    const fresh = async (threads) => {
      const {page: p} = await T.openPage(browser, server.url)
      await T.waitState(p, ["human"])
      const send = (l) => p.evaluate((x) => window.quorvane.engine.send(x), l)
      await send(`setoption name Threads value ${threads}`)
      await send("position fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4")
      const from = (await T.engineLines(p)).length
      await send("go depth 10")
      await p.waitForFunction((f) => window.quorvane.log.slice(f).some((l) => l.startsWith("bestmove")), {timeout: 120000}, from)
      const last = (await T.engineLines(p, from)).filter((l) => l.startsWith("info depth 10 ")).at(-1)
      const workers = p.workers().length
      console.log(`  ${threads} thread(s), ${workers} workers: ${last}`)
      await p.close()
      return {nodes: Number(/ nodes (\d+)/.exec(last)[1]), workers}
    }
    const one = await fresh(1), four = await fresh(4)
    T.check(one.nodes === 1185076, "one thread: the native engine's nodes")
    T.check(four.nodes !== one.nodes, "four threads: the helpers' nodes count too")
    T.check(four.workers === one.workers + 3, "four threads: three more threads than with one")
  }

  // A long game in the move list, its moves typed during analysis for both
  // sides: the list is one column that scrolls and shows the last move, on
  // a wide window, a narrower one and a phone's.
  await page.click("#new-game")
  await T.waitState(page, ["human"])
  await page.click("#analyse")
  await T.waitState(page, ["analysing"])
  const chess = new Chess()
  let seed = 33
  const next = () => {
    const moves = chess.moves()
    for (;;) {
      seed = (seed * 1103515245 + 12345) % 2147483648
      const san = moves[Math.floor((seed / 2147483648) * moves.length)]
      chess.move(san)
      if (!chess.isGameOver()) return san
      chess.undo()
    }
  }
  for (const [width, height, plies] of [[1280, 900, 60], [700, 900, 70], [390, 844, 80]]) {
    await page.setViewport({width, height})
    while (chess.history().length < plies) {
      await page.type("#move-input", next())
      await page.keyboard.press("Enter")
      await page.waitForFunction((n) => window.quorvane.game.history().length === n, {timeout: 10000}, chess.history().length)
    }
    await page.evaluate(() => new Promise((f) => requestAnimationFrame(() => f())))
    const list = await page.$eval("#moves", (ol) => {
      const last = [...ol.querySelectorAll(".move")].at(-1)
      const box = ol.getBoundingClientRect(), r = last.getBoundingClientRect()
      return {
        last: last.textContent, scrolls: ol.scrollHeight > ol.clientHeight, sideways: ol.scrollWidth > ol.clientWidth,
        inView: r.top >= box.top - 1 && r.bottom <= box.bottom + 1 && r.left >= box.left - 1 && r.right <= box.right + 1,
      }
    })
    T.check(list.last === chess.history().at(-1) && list.scrolls && !list.sideways && list.inView,
      `${width} px wide, ${plies / 2} moves: the list scrolls down, not sideways, to the last move ${list.last} (${JSON.stringify(list)})`)
  }
  await page.click("#analyse")
  await T.waitState(page, ["human"])
  T.checkClean(problems)
})
