// What the page's browser tests share: a static server for build/web (with or
// without the cross-origin isolation headers), headless Chromium driven by
// puppeteer-core, the page opened with every console error and failed request
// recorded, and moves made on the board by mouse clicks as a person makes them.
import {createServer} from "node:http"
import {createReadStream, existsSync, mkdtempSync, rmSync, statSync} from "node:fs"
import {tmpdir} from "node:os"
import {extname, join, normalize, resolve, dirname} from "node:path"
import {createRequire} from "node:module"
import {fileURLToPath} from "node:url"
import {skip} from "./engine_lines.mjs"

export {SKIP, skip} from "./engine_lines.mjs"
const here = dirname(fileURLToPath(import.meta.url))
export const sourceDir = resolve(here, "../..")
export const webDir = resolve(process.env.QUORVANE_WEB_DIR || join(sourceDir, "build/web"))
export const testOutDir = resolve(process.env.QUORVANE_WEB_TEST_DIR || join(sourceDir, "build/web-test"))
const chromiumPath = process.env.CHROMIUM || "/usr/bin/chromium"

// The libraries come from web/node_modules; a missing piece is a skip (a
// failure where make test built the page for the tests).
export async function loadTools() {
  if (!existsSync(join(webDir, "index.html"))) skip(`${webDir}/index.html is missing (make web builds it)`)
  if (!existsSync(join(webDir, "engine/worker.js"))) skip(`${webDir}/engine/worker.js is missing (make web builds it)`)
  if (!existsSync(chromiumPath)) skip(`${chromiumPath} is missing (apt-get install chromium)`)
  const require = createRequire(join(sourceDir, "web/package.json"))
  let puppeteer, chess
  try {
    puppeteer = (await import(require.resolve("puppeteer-core"))).default
    chess = await import(require.resolve("chess.js"))
  } catch {
    skip("web/node_modules is missing puppeteer-core or chess.js (npm ci in web/)")
  }
  return {puppeteer, Chess: chess.Chess}
}

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript", ".css": "text/css",
  ".svg": "image/svg+xml", ".wasm": "application/wasm", ".pgn": "application/x-chess-pgn", ".json": "application/json",
  ".map": "application/json", ".png": "image/png",
}

// Serves build/web on a free port of 127.0.0.1; isolated adds COOP and COEP.
export function serve(isolated) {
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, "http://x").pathname)
    let file = normalize(join(webDir, path))
    if (!file.startsWith(webDir)) { res.writeHead(403).end(); return }
    if (existsSync(file) && statSync(file).isDirectory()) file = join(file, "index.html")
    if (!existsSync(file)) { res.writeHead(404).end("not found"); return }
    const headers = {"Content-Type": types[extname(file)] || "application/octet-stream", "Cache-Control": "no-store"}
    if (isolated) {
      headers["Cross-Origin-Opener-Policy"] = "same-origin"
      headers["Cross-Origin-Embedder-Policy"] = "require-corp"
    }
    res.writeHead(200, headers)
    createReadStream(file).pipe(res)
  })
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok({
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((f) => server.close(f)),
  })))
}

export async function launch(puppeteer) {
  const profile = mkdtempSync(join(tmpdir(), "quorvane-chromium-"))
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`]
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox")
  const browser = await puppeteer.launch({executablePath: chromiumPath, headless: true, args, protocolTimeout: 600000})
  return {
    browser,
    close: async () => { await browser.close(); rmSync(profile, {recursive: true, force: true}) },
  }
}

// Opens the page and records what must not happen: console errors, uncaught
// exceptions, requests that fail or leave the page's origin.
export async function openPage(browser, url, viewport = {width: 1280, height: 900}) {
  const page = await browser.newPage()
  await page.setViewport(viewport)
  const problems = []
  const origin = new URL(url).origin
  page.on("console", (m) => { if (m.type() === "error") problems.push(`console error: ${m.text()}`) })
  page.on("pageerror", (e) => problems.push(`page error: ${e.message}`))
  page.on("requestfailed", (r) => problems.push(`request failed: ${r.url()} (${r.failure()?.errorText})`))
  page.on("response", (r) => { if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`) })
  page.on("request", (r) => {
    const u = r.url()
    if (!u.startsWith(origin) && !u.startsWith("data:") && !u.startsWith("blob:")) problems.push(`request off the origin: ${u}`)
  })
  await page.goto(url, {waitUntil: "load"})
  await page.waitForFunction(() => document.documentElement.dataset.build, {timeout: 120000})
  return {page, problems}
}

// Waits until the page is in one of the given states (body data-state).
export async function waitState(page, states, timeout = 120000) {
  await page.waitForFunction((s) => s.includes(document.body.dataset.state), {timeout, polling: 50}, states)
  return page.evaluate(() => document.body.dataset.state)
}

// Where a square is on the screen, the board scrolled into view first.
export async function squareCenter(page, square) {
  await page.$eval("#board", (b) => b.scrollIntoView({block: "nearest"}))
  const box = await (await page.$(`#board rect[data-square="${square}"]`)).boundingBox()
  return {x: box.x + box.width / 2, y: box.y + box.height / 2}
}

// A person moves on the position the board shows, once it has moved its
// pieces there (a click during the board's animation is not taken).
export async function boardSettled(page) {
  await page.evaluate(() => window.quorvane?.shown?.())
}

// A move made as a person makes it: a click on the piece, one on its
// destination, and for a promotion one on the piece chosen in the dialog.
export async function clickMove(page, move) {
  await boardSettled(page)
  // Press and release one after the other: mouse.click sends both at once,
  // and when the press opens a dialog (a move from an earlier position asks
  // first) the release can be answered before it, leaving the mouse's
  // button pressed for every later click.
  for (const sq of [move.from, move.to]) {
    const p = await squareCenter(page, sq)
    await page.mouse.move(p.x, p.y)
    await page.mouse.down()
    await page.mouse.up()
  }
  if (move.promotion) await choosePromotion(page, move)
}

// The same move dragged: pressed on the piece, moved in steps, let go on the destination.
export async function dragMove(page, move) {
  await boardSettled(page)
  const from = await squareCenter(page, move.from), to = await squareCenter(page, move.to)
  await page.mouse.move(from.x, from.y)
  await page.mouse.down()
  await page.mouse.move(to.x, to.y, {steps: 8})
  await page.mouse.up()
  if (move.promotion) await choosePromotion(page, move)
}

async function choosePromotion(page, move) {
  const button = `#board .promotion-dialog-button[data-piece="${move.color}${move.promotion}"]`
  await page.waitForSelector(button, {visible: true, timeout: 10000})
  await page.click(button)
}

export async function pageFen(page) {
  return page.evaluate(() => window.quorvane.game.fen())
}

export async function setSettings(page, values) {
  for (const [id, value] of Object.entries(values)) {
    await page.select(`#${id}`, value).catch(async () => {
      await page.$eval(`#${id}`, (el, v) => { el.value = v; el.dispatchEvent(new Event("change")) }, value)
    })
  }
}

// Lines the engine sent since `from` (an index into the page's log).
export async function engineLines(page, from = 0) {
  return page.evaluate((f) => window.quorvane.log.slice(f), from)
}

// On a failure: what the newest page shows, to tell a page fault from an engine one.
export async function diagnose(browser) {
  const page = (await browser.pages()).at(-1)
  if (!page) return
  const seen = await page.evaluate(() => JSON.stringify({
    state: document.body.dataset.state, status: document.getElementById("status")?.textContent,
    fen: window.quorvane?.game.fen(), log: window.quorvane?.log.slice(-12),
  })).catch((e) => `(page unreadable: ${e.message})`)
  console.log(`page at the failure: ${seen}`)
}

// Runs a test body against build/web served for the build ("threads": in a
// cross-origin isolated page) in a fresh headless Chromium.
export async function runPageTest(build, body) {
  const {puppeteer, Chess} = await loadTools()
  const server = await serve(build === "threads")
  const {browser, close} = await launch(puppeteer)
  try {
    await body({browser, server, Chess})
  } catch (e) {
    await diagnose(browser)
    throw e
  } finally {
    await close()
    await server.close()
  }
}

// Runs each part ({name, viewport, body(page, {server, context})}) in a
// fresh page of its own browser context (so that settings and the game one
// part stores do not reach the next), all of them even when one fails, so
// that a failure names every fault at once.
export async function runPageParts(build, parts) {
  await runPageTest(build, async ({browser, server}) => {
    const failed = []
    for (const {name, viewport, body} of parts) {
      console.log(`-- ${name}`)
      const context = await browser.createBrowserContext()
      try {
        const {page, problems} = await openPage(context, server.url, viewport)
        await waitState(page, ["human"])
        await body(page, {server, context})
        checkClean(problems)
      } catch (e) {
        console.log(`FAILED ${name}: ${e.message}`)
        await diagnose(context)
        failed.push(name)
      }
      await context.close()
    }
    if (failed.length) throw new Error(`failed: ${failed.join(", ")}`)
  })
}

export function checkClean(problems) {
  check(problems.length === 0, `no console error and no failed request${problems.length ? ":\n  " + problems.join("\n  ") : ""}`)
}

export function check(ok, what) {
  if (!ok) throw new Error(what)
  console.log(`ok: ${what}`)
}
