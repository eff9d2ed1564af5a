// What the page shows, announces and asks, as a new user meets it: nothing
// left over from an earlier position or search (the evaluation bar, the
// analysis lines, the status after a mate during analysis); a change of the
// time control during a game asks before it throws the game away; the
// number fields show the value used; a screen reader hears the engine's
// move (not every depth of its search) and reads the evaluation meter, whose
// label is readable; the closed promotion dialog is out of its way; the
// status while the engine starts its search, a long typed move echoed cut,
// the build and why it runs, a page opened as a file that says it cannot run.
// Each part runs in a page of its own (fresh settings) and all run even when
// one fails, so that a failure names every fault at once.
// Usage: node page_feedback.mjs single|threads
import * as T from "./page_support.mjs"

const build = process.argv[2] === "threads" ? "threads" : "single"
const phone = {width: 390, height: 844, isMobile: true, hasTouch: true}

// As a person does it: the FEN pasted into the field, then Enter.
async function setUp(page, fen) {
  await page.$eval("#fen", (el, f) => { el.focus(); el.value = f }, fen)
  await page.keyboard.press("Enter")
}

async function startAnalysis(page) {
  await page.click("#analyse")
  await T.waitState(page, ["analysing"])
}

// What the evaluation bar and the analysis pane show.
const shownEval = (page) => page.evaluate(() => ({
  text: document.getElementById("eval-text").textContent,
  fill: document.getElementById("eval-fill").style.height,
  lines: document.querySelectorAll("#pv-lines li").length,
}))

const parts = []
const part = (name, viewport, body) => parts.push({name, viewport, body})

part("nothing stale", undefined, async (page) => {
  // A queen up: the bar leaves the middle, and the analysis shows a line.
  const queenUp = "4k3/8/8/8/8/8/8/Q3K3 w - - 0 1"
  const waitScored = () => page.waitForFunction(() => {
    const text = document.getElementById("eval-text").textContent
    return document.querySelectorAll("#pv-lines li").length > 0 && (Number(text) > 5 || text.startsWith("+M"))
  }, {timeout: 60000, polling: 50})
  // The position changes under the analysis (by New game, or by a set-up):
  // at that very moment the old score and lines must be gone.
  await startAnalysis(page)
  for (const what of ["New game", "a FEN set-up"]) {
    await setUp(page, queenUp)
    await waitScored()
    const before = await shownEval(page)
    const after = await page.evaluate((w) => {
      if (w === "New game") document.getElementById("new-game").click()
      else {
        document.getElementById("fen").value = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"
        document.getElementById("fen-form").requestSubmit()
      }
      return {text: document.getElementById("eval-text").textContent, fill: document.getElementById("eval-fill").style.height,
        lines: document.querySelectorAll("#pv-lines li").length}
    }, what)
    T.check(after.text === "" && after.fill === "50%" && after.lines === 0,
      `after ${what} no old score (${before.text} -> "${after.text}", ${after.fill}) and no old line (${after.lines})`)
  }
  await setUp(page, queenUp)
  await waitScored()
  await page.click("#analyse")
  T.check((await shownEval(page)).lines === 0, "analysis stopped: its lines are gone")

  // A mate made during analysis: the status gives the result, not "Analysing",
  // and the bar the result, not the mate it had announced.
  await startAnalysis(page)
  await setUp(page, "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1")
  await page.waitForFunction(() => document.getElementById("eval-text").textContent === "+M1", {timeout: 60000, polling: 50})
  await T.clickMove(page, {from: "a1", to: "a8"})
  await page.waitForFunction(() => window.quorvane.game.history().length === 1, {timeout: 10000})
  const mated = await page.evaluate(() => ({status: document.getElementById("status").textContent,
    text: document.getElementById("eval-text").textContent, fill: document.getElementById("eval-fill").style.height,
    lines: document.querySelectorAll("#pv-lines li").length, arrow: document.querySelector("#board .arrow") !== null}))
  T.check(mated.status === "White mates", `after the mate the status says "${mated.status}"`)
  T.check(mated.text === "1-0" && mated.fill === "100%" && mated.lines === 0 && !mated.arrow,
    `and the bar the result (${mated.text}, ${mated.fill}), with no line (${mated.lines}) nor arrow left`)
})

part("a time control changed mid-game", undefined, async (page) => {
  const answers = [], asked = []  // the answers to give the page's questions, in turn; the questions asked
  page.on("dialog", (d) => { asked.push(d.message()); return answers.shift() ? d.accept() : d.dismiss() })
  const seen = () => page.evaluate(() => ({
    plies: window.quorvane.game.history().length, settings: {...window.quorvane.settings},
    mode: document.getElementById("time-mode").value, minutes: document.getElementById("clock-minutes").value,
    clocks: [...document.querySelectorAll(".clock")].filter((c) => !c.hidden).map((c) => c.textContent).join(" / "),
  }))
  const playOne = async () => {
    await T.clickMove(page, {from: "e2", to: "e4"})
    await page.waitForFunction(() => window.quorvane.game.history().length === 2, {timeout: 60000})
    await T.waitState(page, ["human"])
  }
  await T.setSettings(page, {"move-time": "0.1"})
  // No game under way: the change applies at once, and nothing is asked.
  await T.setSettings(page, {"time-mode": "clock"})
  let now = await seen()
  T.check(asked.length === 0 && now.settings.timeMode === "clock" && now.clocks === "Black 5:00 / White 5:00",
    `before the first move the game clock is taken at once (${now.clocks}), unasked`)
  // A game under way: asked first; "no" keeps the game and shows the time
  // control it runs with, "yes" starts a new game with the new one.
  for (const [id, value, applied] of [
    ["clock-minutes", "3", (n) => n.settings.clockMinutes === 3 && n.clocks === "Black 3:00 / White 3:00"],
    ["time-mode", "move", (n) => n.settings.timeMode === "move" && n.clocks === ""],
  ]) {
    await playOne()
    const before = await seen()
    answers.push(false)
    await T.setSettings(page, {[id]: value})
    now = await seen()
    T.check(asked.length === 1 && now.plies === 2 && now.mode === before.mode && now.minutes === before.minutes &&
      JSON.stringify(now.settings) === JSON.stringify(before.settings),
      `${id} ${value} during a game: asked ("${asked[0]}"), and "no" keeps the game and its time control`)
    answers.push(true)
    await T.setSettings(page, {[id]: value})
    now = await seen()
    T.check(asked.length === 2 && now.plies === 0 && applied(now), `and "yes" starts a new game with it (${now.clocks || "no clock"})`)
    asked.length = 0
  }
})

part("number fields", phone, async (page) => {
  // Typed as a person types: the field's text replaced, then Tab away.
  const type = async (id, text) => {
    await page.focus(`#${id}`)
    await page.keyboard.down("Control")
    await page.keyboard.press("a")
    await page.keyboard.up("Control")
    await page.keyboard.press("Backspace")
    if (text) await page.keyboard.type(text)
    await page.keyboard.press("Tab")
  }
  const shown = (id) => page.$eval(`#${id}`, (el) => el.value)
  const used = (key) => page.evaluate((k) => window.quorvane.settings[k], key)
  const maxThreads = await page.evaluate(() => window.quorvane.engine.range("Threads")?.max)
  // The field shows the value the page uses: clamped to the range, an empty
  // field back to the value before, Threads a whole number.
  const cases = [
    ["time-mode", null, "clock", "timeMode", "clock"],
    ["clock-minutes", "", "5", "clockMinutes", 5],
    ["clock-minutes", "0", "0.1", "clockMinutes", 0.1],
    ["clock-increment", "-2", "0", "increment", 0],
    ["clock-increment", "", "0", "increment", 0],
    ["time-mode", null, "move", "timeMode", "move"],
    ["move-time", "5000", "600", "moveTime", 600],
    ["move-time", "", "600", "moveTime", 600],
    ["move-time", "0.01", "0.05", "moveTime", 0.05],
  ]
  if (build === "threads") cases.push(
    ["threads", "64", String(maxThreads), "threads", maxThreads],
    ["threads", "2.5", "3", "threads", 3])
  for (const [id, text, wantShown, key, wantUsed] of cases) {
    if (text === null) await T.setSettings(page, {[id]: wantShown})
    else await type(id, text)
    const [s, u] = [await shown(id), await used(key)]
    T.check(s === wantShown && u === wantUsed, `${id} "${text ?? wantShown}": shows "${s}" and uses ${u}`)
  }
  // And the engine gets what is shown: 0.05 s a move, and Threads a whole number.
  const from = (await T.engineLines(page)).length
  await T.clickMove(page, {from: "e2", to: "e4"})
  await page.waitForFunction((f) => window.quorvane.log.slice(f).includes("> go movetime 50"), {timeout: 30000}, from)
  T.check(true, "the engine searches 50 ms a move")
  if (build === "threads") {
    await T.waitState(page, ["human"])
    await page.click("#analyse")
    await page.waitForFunction((f) => window.quorvane.log.slice(f).includes("> go infinite"), {timeout: 30000}, from)
    const sent = (await T.engineLines(page, from)).filter((l) => l.startsWith("> setoption name Threads"))
    T.check(sent.at(-1) === "> setoption name Threads value 3", `Threads sent as "${sent.at(-1)}"`)
    await page.click("#analyse")
  }
  // A value out of range kept from an earlier visit is shown and used clamped too.
  await page.evaluate(() => localStorage.setItem("quorvane.settings", JSON.stringify({moveTime: 5000})))
  await page.reload({waitUntil: "load"})
  await T.waitState(page, ["human"])
  const [s, u] = [await shown("move-time"), await used("moveTime")]
  T.check(s === "600" && u === 600, `a stored 5000 s a move shows "${s}" and uses ${u}`)
})

// WCAG's contrast ratio of two CSS colours "rgb(r, g, b)".
function contrast(a, b) {
  const lum = (c) => {
    const [r, g, bl] = c.match(/[\d.]+/g).slice(0, 3).map((v) => {
      const s = Number(v) / 255
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4
    })
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl
  }
  const [hi, lo] = [lum(a), lum(b)].sort((x, y) => y - x)
  return (hi + 0.05) / (lo + 0.05)
}

// The nodes of the page's accessibility tree (as a screen reader gets it) with the given role.
async function axNodes(page, role) {
  const found = []
  const walk = (n) => { if (n.role === role) found.push(n); (n.children || []).forEach(walk) }
  walk(await page.accessibility.snapshot({interestingOnly: false}))
  return found
}

part("a screen reader's view", phone, async (page) => {
  // Every change of a live region is what a screen reader reads out.
  const watchLive = () => page.evaluate(() => {
    window.heard = []
    const regions = [...document.querySelectorAll('[aria-live]:not([aria-live="off"]), [role=status], [role=alert], [role=log]')]
    window.hearing = new MutationObserver((records) => {
      for (const r of new Set(records.map((x) => regions.find((g) => g.contains(x.target)))))
        window.heard.push(`${r.id || r.className}: ${r.textContent}`)
    })
    for (const r of regions) window.hearing.observe(r, {childList: true, subtree: true, characterData: true})
  })
  const valueText = () => page.$eval("#eval-bar", (e) => e.getAttribute("aria-valuetext"))
  T.check(await valueText(), `the meter has a value text before any score: "${await valueText()}"`)
  // An engine move out of its book, on half a second: many depths reported.
  await T.setSettings(page, {"move-time": "0.5"})
  await setUp(page, "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4")
  await T.waitState(page, ["human"])
  await watchLive()
  await T.clickMove(page, {from: "d2", to: "d3"})
  await page.waitForFunction(() => window.quorvane.game.history().length === 2, {timeout: 60000})
  await T.waitState(page, ["human"])
  const heard = await page.evaluate(() => window.heard)
  const answer = await page.evaluate(() => window.quorvane.game.history()[1].san)
  console.log(`  heard: ${JSON.stringify(heard)}`)
  T.check(heard.length <= 3 && !heard.some((h) => /depth/.test(h)),
    `the live regions changed ${heard.length} times during the engine's move, never with a depth`)
  T.check(heard.at(-1).includes(`Quorvane played ${answer}`), `the engine's move ${answer} is announced`)

  // The evaluation meter: its value text says in words what its label shows,
  // and the label is readable on the bar wherever the bar stands (12 px at
  // least, a contrast of 4.5 with what is under it). This Chromium's
  // accessibility tree reports no aria-valuetext of any range role (meter,
  // slider, progressbar: always ""), so the value text is read from the
  // element, the rest of the meter from the tree.
  await startAnalysis(page)
  for (const [fen, label, wantWords, wantValue] of [
    ["r5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", "-M1", "Black mates in 1", -10],
    ["6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "+M1", "White mates in 1", 10],
  ]) {
    await setUp(page, fen)
    // The bar's fill slides: the label is judged on where it comes to rest.
    await page.waitForFunction((l) => document.getElementById("eval-text").textContent === l &&
      document.getElementById("eval-fill").getAnimations().length === 0, {timeout: 60000, polling: 50}, label)
    const meter = (await axNodes(page, "meter"))[0]
    const words = await valueText()
    const look = await page.evaluate(() => {
      const el = document.getElementById("eval-text")
      el.scrollIntoView({block: "center"})
      const r = el.getBoundingClientRect()
      // What is drawn under the label's middle: the first opaque background from the label down.
      const under = document.elementsFromPoint(r.x + r.width / 2, r.y + r.height / 2)
      const opaque = under.slice(under.indexOf(el)).map((e) => getComputedStyle(e).backgroundColor)
        .find((c) => !/^rgba\(.*, 0\)$/.test(c) && c !== "transparent")
      return {seen: under.includes(el), color: getComputedStyle(el).color, background: opaque, size: parseFloat(getComputedStyle(el).fontSize)}
    })
    T.check(look.seen, `${label}: the label is in sight`)
    const ratio = contrast(look.color, look.background)
    T.check(meter?.name === "Evaluation, White's view" && meter.value === wantValue && words === wantWords,
      `${label}: the meter "${meter?.name}" stands at ${meter?.value}, its value text "${words}"`)
    T.check(look.size >= 12 && ratio >= 4.5,
      `${label}: the label is ${look.size} px, ${look.color} on ${look.background} (contrast ${ratio.toFixed(1)})`)
  }
  await page.click("#analyse")

  // The promotion dialog is in the tree while it is open, and only then.
  T.check((await axNodes(page, "dialog")).length === 0, "no dialog in the tree while none is open")
  await setUp(page, "8/1P4k1/8/8/8/8/6K1/3q4 w - - 0 1")
  await T.waitState(page, ["human"])
  await T.clickMove(page, {from: "b7", to: "b8"})
  const knight = '#board .promotion-dialog-button[data-piece="wn"]'
  await page.waitForSelector(knight, {visible: true, timeout: 10000})
  const open = await axNodes(page, "dialog")
  const buttons = open.length === 1 ? open[0].children.filter((c) => c.role === "button").map((c) => c.name) : []
  T.check(buttons.join() === "Queen,Rook,Bishop,Knight", `the open dialog offers ${buttons.join(", ")}`)
  await page.click(knight)
  await page.waitForFunction(() => window.quorvane.game.history().length >= 1, {timeout: 10000})
  T.check((await axNodes(page, "dialog")).length === 0, "and is gone from the tree once closed")
})

part("what the page says", undefined, async (page, {server, context}) => {
  // The status from the start of the engine's search, before its first info line.
  await page.evaluate(() => window.quorvane.engine.onLine((line, dir) => {
    if (dir === "in" && line.startsWith("info depth") && window.statusAtFirstInfo === undefined)
      window.statusAtFirstInfo = document.getElementById("status").textContent
  }))
  await setUp(page, "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4")
  await T.waitState(page, ["human"])
  await T.clickMove(page, {from: "d2", to: "d3"})
  await page.waitForFunction(() => window.statusAtFirstInfo !== undefined, {timeout: 60000})
  const early = await page.evaluate(() => window.statusAtFirstInfo)
  T.check(early === "Quorvane thinks…", `before the engine's first info line the status says "${early}"`)
  await T.waitState(page, ["human"])

  // A typed move of 2,000 characters (a slip of the clipboard) is echoed cut.
  await page.$eval("#move-input", (el) => { el.focus(); el.value = "e2e4".repeat(500) })
  await page.keyboard.press("Enter")
  const echo = await page.$eval("#status", (e) => e.textContent)
  T.check(echo.length < 80 && echo.startsWith('"e2e4e2e4') && echo.includes("…") && echo.includes("no legal move"),
    `a 2,000-character move is echoed cut: ${echo.slice(0, 100)}`)

  // The build asked for in the address, and why the one that runs runs: on
  // the isolated page ?build=single, on the plain one ?build=threads, which
  // needs the isolation.
  const other = build === "threads" ? "single" : "threads"
  const {page: asked, problems} = await T.openPage(context, `${server.url}?build=${other}`)
  const said = await asked.$eval("#engine-status", (e) => e.textContent)
  T.check(said.includes("single-threaded build") &&
    (build === "threads" ? said.includes("?build=single") && !said.includes("not cross-origin isolated") : said.includes("not cross-origin isolated")),
    `?build=${other} on the ${build === "threads" ? "isolated" : "plain"} page: "${said}"`)
  T.checkClean(problems)

  // Opened as a file, where browsers run no module nor worker: it says so, instead of loading for ever.
  const file = await context.newPage()
  await file.goto(`file://${T.webDir}/index.html`, {waitUntil: "load"})
  const why = await file.$eval("#engine-status", (e) => e.textContent)
  T.check(why.includes("file://") && why.includes("web server"), `opened as a file: "${why}"`)
})

await T.runPageParts(build, parts)
