// The page loads clean and runs the engine build it should: no console error,
// no failed request, nothing fetched from elsewhere; the engine answers "uci"
// with its options and "bench" with the same nodes as the native build, both
// typed into the page's engine console.
// Usage: node page_load.mjs single|threads
import * as T from "./page_support.mjs"

const build = process.argv[2] === "threads" ? "threads" : "single"

async function typeCommand(page, line) {
  await page.$eval("#console", (d) => { d.open = true })
  await page.type("#console-input", line)
  await page.keyboard.press("Enter")
}

await T.runPageTest(build, async ({browser, server, Chess}) => {
  const {page, problems} = await T.openPage(browser, server.url)
  const shown = await page.evaluate(() => ({
    build: document.documentElement.dataset.build,
    isolated: self.crossOriginIsolated,
    status: document.getElementById("engine-status").textContent,
  }))
  T.check(shown.isolated === (build === "threads"), `crossOriginIsolated is ${shown.isolated}`)
  T.check(shown.build === build, `the page runs the ${build} build`)
  T.check(shown.status.includes(build === "threads" ? "threaded build" : "single-threaded build"),
    `the page says which build it runs: "${shown.status}"`)

  const before = (await T.engineLines(page)).length
  await typeCommand(page, "uci")
  await page.waitForFunction((f) => window.quorvane.log.slice(f).includes("uciok"), {timeout: 30000}, before)
  const uci = await T.engineLines(page, before)
  for (const want of [
    /^id name Quorvane /,
    /^option name UCI_LimitStrength type check default false$/,
    /^option name UCI_Elo type spin default \d+ min 800 max 2800$/,
    /^option name MultiPV type spin default 1 min 1 max \d+$/,
    /^option name Threads type spin default 1 min 1 max \d+$/,
    /^option name Hash type spin /,
  ]) T.check(uci.some((l) => want.test(l)), `"uci" answers ${want}`)

  const beforeBench = (await T.engineLines(page)).length
  await typeCommand(page, "bench")
  await page.waitForFunction((f) => window.quorvane.log.slice(f).some((l) => l.startsWith("Nodes searched")),
    {timeout: 300000, polling: 200}, beforeBench)
  const bench = (await T.engineLines(page, beforeBench)).filter((l) => l.startsWith("Nodes searched"))
  T.check(bench[0] === "Nodes searched: 21397516", `bench: "${bench[0]}"`)

  T.checkClean(problems)
})
