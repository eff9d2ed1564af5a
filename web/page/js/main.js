// The page: a game against the engine or an analysis of the position, on a
// board a person moves the pieces of by clicks, drags or typed moves.
import {Chessboard, COLOR, INPUT_EVENT_TYPE, FEN} from "cm-chessboard/Chessboard.js"
import {Markers, MARKER_TYPE} from "cm-chessboard/extensions/markers/Markers.js"
import {Arrows, ARROW_TYPE} from "cm-chessboard/extensions/arrows/Arrows.js"
import {PromotionDialog, PROMOTION_DIALOG_RESULT_TYPE} from "cm-chessboard/extensions/promotion-dialog/PromotionDialog.js"
import {Accessibility} from "cm-chessboard/extensions/accessibility/Accessibility.js"
import {Engine, chooseBuild} from "./engine.js"
import {Game} from "./game.js"
import {parseInfo, whiteScore, scoreText, scoreWords, speedText, pvText} from "./info.js"
import {defaults, loadSettings, saveSettings} from "./settings.js"
import {Clocks} from "./clocks.js"

const $ = (id) => document.getElementById(id)
const settings = loadSettings()
const build = chooseBuild()
const engine = new Engine(build)
const log = []              // every line to and from the engine, newest last
let game = new Game()
let generation = 0          // bumped whenever the game changes under a search
let analysing = false
let lines = []              // the analysis lines shown, by multipv
let played = ""             // the engine's move just made, for the status to announce
const sentOptions = new Map()

const board = new Chessboard($("board"), {
  position: FEN.start,
  assetsUrl: "lib/cm-chessboard/assets/",
  style: {pieces: {file: "pieces/standard.svg"}, animationDuration: 150},
  orientation: settings.color === "b" ? COLOR.black : COLOR.white,
  extensions: [
    {class: Markers, props: {autoMarkers: MARKER_TYPE.square}},
    {class: Arrows},
    {class: PromotionDialog},
    {class: Accessibility, props: {language: "en", movePieceForm: false, boardAsTable: false, piecesAsList: false, keyboardMoveInput: true}},
  ],
})

// The board keeps its promotion dialog in the document when it is closed, an
// empty modal dialog a screen reader would still find (even with display:
// none, in an SVG): hidden from it until it opens.
const promotion = $("board").querySelector(".promotion-dialog-group")
const hideClosedPromotion = () => {
  if (promotion.firstChild) promotion.removeAttribute("aria-hidden")
  else promotion.setAttribute("aria-hidden", "true")
}
hideClosedPromotion()
new MutationObserver(hideClosedPromotion).observe(promotion, {childList: true})

const clocks = new Clocks((side) => { game.flagged = side; afterChange() }, renderClocks)

// ---- The engine's lines ----

engine.onLine((line, dir) => {
  log.push(dir === "out" ? `> ${line}` : line)
  if (log.length > 5000) log.splice(0, log.length - 5000)
  scheduleLog()
  if (dir === "in" && line.startsWith("info string error")) $("engine-status").textContent = `Engine failed: ${line.slice(19)}`
})

let logQueued = false
function scheduleLog() {
  if (logQueued || !$("console").open) return
  logQueued = true
  requestAnimationFrame(() => {
    logQueued = false
    const el = $("log")
    el.textContent = log.slice(-300).join("\n")
    el.scrollTop = el.scrollHeight
  })
}

// What the console changes is the console's: the page sends its own options
// again before its next search, and a new engine after "quit" gets them all
// and the search the page was waiting for.
engine.onConsoleOption = () => sentOptions.clear()
engine.onRestart = () => {
  sentOptions.clear()
  afterChange()
}

function option(name, value) {
  if (sentOptions.get(name) === String(value)) return
  sentOptions.set(name, String(value))
  engine.setOption(name, value)
}

function playOptions() {
  const limited = settings.strength !== "full"
  option("UCI_AnalyseMode", false)
  option("MultiPV", 1)
  option("UCI_LimitStrength", limited)
  if (limited) option("UCI_Elo", settings.strength)
  option("Search", settings.search)
  if (build === "threads") option("Threads", settings.threads)
}

function engineColor() { return settings.color === "w" ? "b" : "w" }
function over() { return game.result() !== null }

// ---- Playing ----

async function engineMove() {
  const gen = generation
  await engine.idle()
  if (gen !== generation || analysing || over() || game.turn !== engineColor()) return
  playOptions()
  engine.send(game.positionCommand())
  let book = false
  const c = clocks.remaining()
  const args = settings.timeMode === "clock"
    ? `wtime ${Math.max(1, Math.round(c.w))} btime ${Math.max(1, Math.round(c.b))} winc ${settings.increment * 1000} binc ${settings.increment * 1000}`
    : `movetime ${Math.max(10, Math.round(settings.moveTime * 1000))}`
  setState("engine")
  engine.go(args, (best) => {
    if (gen !== generation) return
    // A move the rules refuse would mean the engine and the page see different
    // positions; the game stops there rather than asking again and again.
    const made = best && best !== "(none)" && game.play(best, book)
    if (!made) {
      setState("over")
      $("status").textContent = `The engine answered "${best}", no legal move here: set up the position again`
      return
    }
    played = `Quorvane played ${made.san}. `
    moved()
  }, (line) => {
    if (line === "info string book move") book = true
    const info = parseInfo(line)
    // Beside the status, not in it: a screen reader would read out every depth.
    if (info && info.multipv === 1) {
      showEval(info.score)
      $("thinking").textContent = `depth ${info.depth}, ${speedText(info.nps)}`
    }
  })
}

// After a move by either side.
function moved() {
  if (settings.timeMode === "clock") clocks.moved(game.history().at(-1).color, settings.increment * 1000)
  afterChange()
}

// Brings everything in line with the game: board, lists, clocks, and whose move.
function afterChange() {
  generation++
  const said = played
  played = ""
  $("thinking").textContent = ""
  render()
  const res = game.result()
  setState(res && !analysing ? "board" : analysing ? "analysing" : game.turn === engineColor() ? "engine" : "board")
  if (res) {
    clocks.stop()
    engine.stop()
    showResultEval(res)
    if (said) $("status").textContent = said + res.text
    lines = []
    renderLines()
    board.removeArrows()
    if (analysing) startAnalysis()
    else whenShown(() => setState("over"))
    return
  }
  if (analysing) {
    clocks.pause()
    renderClocks()
    say("Analysing: move for either side on the board")
    startAnalysis()
    return
  }
  if (settings.timeMode === "clock" && game.history().length > 0) clocks.run(game.turn)
  if (game.turn === engineColor()) {
    say("Quorvane thinks…")
    engineMove()
  } else {
    engine.stop()
    whenShown(() => {
      setState("human")
      say(said + "Your move")
    })
  }
}

// Runs once the board shows the position, unless the game changed meanwhile.
function whenShown(f) {
  const gen = generation
  boardShown.then(() => { if (gen === generation) f() })
}

function newGame(fen) {
  engine.stop()
  game = new Game(fen)
  clearEval()
  lines = []
  renderLines()
  clocks.reset(settings.timeMode === "clock" ? settings.clockMinutes * 60000 : null)
  engine.idle().then(() => engine.send("ucinewgame"))
  afterChange()
}

function takeBack() {
  if (game.history().length === 0) return
  engine.stop()
  clearEval()
  game.undo()
  if (!analysing && game.turn === engineColor() && game.history().length > 0) game.undo()
  clocks.takeBack(game.history().length)
  afterChange()
}

// ---- Board input ----

function canMove() {
  return !over() && (analysing || game.turn === settings.color) && !board.isPromotionDialogShown()
}

function boardInput(event) {
  switch (event.type) {
    case INPUT_EVENT_TYPE.moveInputStarted: {
      if (!canMove()) return false
      const moves = game.chess.moves({square: event.squareFrom, verbose: true})
      board.removeLegalMovesMarkers()
      board.addLegalMovesMarkers(moves)
      return moves.length > 0
    }
    case INPUT_EVENT_TYPE.validateMoveInput: {
      board.removeLegalMovesMarkers()
      const {squareFrom: from, squareTo: to} = event
      const candidates = game.chess.moves({square: from, verbose: true}).filter((m) => m.to === to)
      if (candidates.length === 0) return false
      if (candidates[0].promotion) {
        board.showPromotionDialog(to, game.turn === "w" ? COLOR.white : COLOR.black, (result) => {
          if (result.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected && game.play({from, to, promotion: result.piece[1]})) moved()
          else syncBoard()
        })
        return true
      }
      if (game.play({from, to})) moved()
      return true
    }
    case INPUT_EVENT_TYPE.moveInputCanceled:
      board.removeLegalMovesMarkers()
      break
  }
}

// Typed moves: SAN ("Nf3", "exd5", "O-O", "e8=Q") or from-to squares ("e7e8q").
function typedMove(e) {
  e.preventDefault()
  const input = $("move-input")
  const text = input.value.trim()
  if (!text) return
  if (!canMove() || !game.play(text)) {
    // Echoed cut short: a slip of the clipboard can paste a page of text.
    const echo = text.length > 20 ? `${text.slice(0, 20)}…` : text
    $("status").textContent = canMove() ? `"${echo}" is no legal move here` : "It is not your move"
    return
  }
  input.value = ""
  moved()
}

// ---- Analysis ----

async function startAnalysis() {
  engine.stop()
  const gen = generation
  await engine.idle()
  if (gen !== generation || !analysing) return
  lines = []
  renderLines()
  option("UCI_LimitStrength", false)
  option("UCI_AnalyseMode", true)
  option("MultiPV", settings.lines)
  option("Search", settings.search)
  if (build === "threads") option("Threads", settings.threads)
  engine.send(game.positionCommand())
  if (over()) { setState("analysing"); return }
  const fen = game.fen()
  setState("analysing")
  engine.go("infinite", () => {}, (line) => {
    const info = parseInfo(line)
    if (!info || info.bound || gen !== generation) return
    lines[info.multipv - 1] = {...info, text: pvText(fen, info.pv)}
    if (info.multipv === 1) showEval(info.score, info.pv[0])
    renderLines()
  })
}

function toggleAnalysis() {
  analysing = !analysing
  $("analyse").textContent = analysing ? "Stop analysis" : "Start analysis"
  $("analyse").setAttribute("aria-pressed", String(analysing))
  if (analysing) {
    engine.stop()
    afterChange()
    return
  }
  const note = $("analysis-note")
  delete note.dataset.stopMs
  engine.stop().then((ms) => {
    if (ms === null) return
    note.textContent = `Stopped in ${ms.toFixed(0)} ms`
    note.dataset.stopMs = ms.toFixed(1)
  })
  board.removeArrows()
  lines = []
  renderLines()
  afterChange()
}

function renderLines() {
  const turn = game.turn
  $("pv-lines").replaceChildren(...lines.filter(Boolean).map((l) => {
    const li = document.createElement("li")
    li.className = "pv"
    const score = document.createElement("b")
    score.textContent = scoreText(l.score, turn)
    const meta = document.createElement("span")
    meta.className = "meta"
    meta.textContent = `depth ${l.depth} · ${speedText(l.nps)}`
    const moves = document.createElement("span")
    moves.className = "pv-moves"
    moves.textContent = l.text
    li.append(score, " ", moves, " ", meta)
    return li
  }))
}

// The bar with no score yet: a new position, or one taken back to.
function clearEval() {
  $("eval-fill").style.height = "50%"
  $("eval-text").textContent = ""
  $("eval-bar").setAttribute("aria-valuenow", "0")
  $("eval-bar").setAttribute("aria-valuetext", "No evaluation yet")
}

// The bar once the game is over: the result, where a search's score would be stale.
function showResultEval(res) {
  $("eval-fill").style.height = res.score === "1-0" ? "100%" : res.score === "0-1" ? "0%" : "50%"
  $("eval-text").textContent = res.score.replace("1/2-1/2", "½-½")
  $("eval-bar").setAttribute("aria-valuenow", res.score === "1-0" ? "10" : res.score === "0-1" ? "-10" : "0")
  $("eval-bar").setAttribute("aria-valuetext", res.text)
}

function showEval(score, bestMove) {
  const pawns = whiteScore(score, game.turn)
  const white = 50 + 50 * Math.tanh(pawns / 4)
  $("eval-fill").style.height = `${white}%`
  $("eval-text").textContent = scoreText(score, game.turn)
  $("eval-bar").setAttribute("aria-valuenow", String(Math.max(-10, Math.min(10, pawns))))
  $("eval-bar").setAttribute("aria-valuetext", scoreWords(score, game.turn))
  if (bestMove && analysing) {
    board.removeArrows()
    board.addArrow(ARROW_TYPE.info, bestMove.slice(0, 2), bestMove.slice(2, 4))
  }
}

// ---- Rendering ----

function setState(s) { document.body.dataset.state = s }

// The status is a live region: written only when it says something new.
function say(text) {
  if ($("status").textContent !== text) $("status").textContent = text
}

let boardTimer = 0
let boardShown = Promise.resolve()
// Resolves once the board shows the game's position.
function syncBoard() {
  // The board finishes its own move after the input handler returns; the
  // position (castling rook, captured pawn en passant, promotion) after that.
  clearTimeout(boardTimer)
  boardShown = new Promise((done) => {
    boardTimer = setTimeout(() => {
      board.removeMarkers(MARKER_TYPE.square)
      const last = game.history().at(-1)
      if (last) { board.addMarker(MARKER_TYPE.square, last.from); board.addMarker(MARKER_TYPE.square, last.to) }
      board.setPosition(game.fen(), true).then(done, done)
    })
  })
  return boardShown
}

function render() {
  syncBoard()
  if (!analysing) board.removeArrows()
  renderMoves()
  const res = game.result()
  const r = $("result")
  r.textContent = res ? `${res.score.replaceAll("1/2", "½")} · ${res.text}` : ""
  r.dataset.score = res ? res.score : ""
  r.dataset.reason = res ? res.reason : ""
  if (res) $("status").textContent = res.text
  $("pgn").value = game.pgn(pgnTags())
  if (document.activeElement !== $("fen")) $("fen").value = game.fen()
  $("fen-note").textContent = game.setupNote
  renderClocks()
}

function renderMoves() {
  const list = $("moves")
  const history = game.history()
  const items = []
  let li = null
  history.forEach((m, i) => {
    const full = Number(m.before.split(" ")[5])
    if (m.color === "w" || !li) {
      li = document.createElement("li")
      li.value = full
      if (m.color === "b") li.append(Object.assign(document.createElement("span"), {className: "move", textContent: "…"}))
      items.push(li)
    }
    const span = document.createElement("span")
    span.className = "move"
    span.textContent = m.san
    if (game.meta[i]?.book) {
      span.classList.add("book")
      span.title = "From the engine's opening book"
      span.append(Object.assign(document.createElement("small"), {textContent: " book"}))
    }
    li.append(span)
  })
  list.replaceChildren(...items)
  list.scrollTop = list.scrollHeight
}

function renderClocks() {
  const shown = settings.timeMode === "clock"
  const flipped = board.getOrientation() === COLOR.black
  const t = clocks.remaining()
  for (const [id, side] of [["clock-top", flipped ? "w" : "b"], ["clock-bottom", flipped ? "b" : "w"]]) {
    const el = $(id)
    el.hidden = !shown
    el.textContent = `${side === "w" ? "White" : "Black"} ${formatClock(t[side])}`
    el.classList.toggle("running", clocks.running === side)
    el.classList.toggle("low", t[side] < 10000)
  }
}

function formatClock(ms) {
  if (ms == null) return ""
  const s = Math.max(0, ms) / 1000
  const m = Math.floor(s / 60)
  const rest = s - m * 60
  return s < 10 ? `${m}:${rest.toFixed(1).padStart(4, "0")}` : `${m}:${String(Math.floor(rest)).padStart(2, "0")}`
}

function levelName() { return settings.strength === "full" ? "full strength" : `level ${settings.strength}` }

function pgnTags() {
  const me = "You", it = `Quorvane (${levelName()})`
  const tc = settings.timeMode === "clock" ? `${settings.clockMinutes * 60}+${settings.increment}` : `${settings.moveTime}s/move`
  return {White: settings.color === "w" ? me : it, Black: settings.color === "w" ? it : me, TimeControl: tc}
}

// ---- Settings and controls ----

// The field always shows the value used, as parse() makes it; allow() may
// refuse a change (the field then shows the value kept).
function bindSetting(id, key, parse = (v) => v, onChange = () => {}, allow = () => true) {
  const el = $(id)
  // A value stored by an earlier visit may lie outside today's range.
  settings[key] = parse(String(settings[key])) ?? defaults[key]
  el.value = String(settings[key])
  el.addEventListener("change", () => {
    const v = parse(el.value)
    if (v === null || v === settings[key] || !allow()) { el.value = String(settings[key]); return }
    el.value = String(v)
    settings[key] = v
    saveSettings(settings)
    onChange()
  })
}

// An empty field is no number (Number("") is 0): it keeps the value before.
const number = (min, max, whole = false) => (v) => {
  const n = v.trim() === "" ? NaN : whole ? Math.round(Number(v)) : Number(v)
  return Number.isFinite(n) ? Math.min(max, Math.max(min, n)) : null
}

// A new time control means a new game: while one is under way, the person
// is asked first, the clocks standing still meanwhile.
function mayEndGame() {
  if (game.history().length === 0 || over()) return true
  const side = clocks.running
  clocks.pause()
  const yes = window.confirm("Start a new game with the new time control? The game under way will be lost.")
  if (!yes && side) clocks.run(side)
  return yes
}

function showTimeMode() {
  document.body.dataset.timeMode = settings.timeMode
  renderClocks()
}

// The board, the evaluation bar and the clocks all turn with the board.
function orient(color) {
  document.body.classList.toggle("flipped", color === COLOR.black)
  if (board.getOrientation() === color) { renderClocks(); return }
  board.setOrientation(color).then(renderClocks)
}

function setup() {
  bindSetting("color", "color", (v) => (v === "b" ? "b" : "w"), () => {
    orient(settings.color === "b" ? COLOR.black : COLOR.white)
    engine.stop()
    afterChange()
  })
  bindSetting("time-mode", "timeMode", (v) => (v === "clock" ? "clock" : "move"), () => { showTimeMode(); newGame(game.startFen) },
    mayEndGame)
  bindSetting("move-time", "moveTime", number(0.05, 600))
  bindSetting("clock-minutes", "clockMinutes", number(0.1, 600), () => { if (settings.timeMode === "clock") newGame(game.startFen) },
    () => settings.timeMode !== "clock" || mayEndGame())
  bindSetting("clock-increment", "increment", number(0, 600))
  bindSetting("lines", "lines", number(1, 5), () => { if (analysing) afterChange() })
  showTimeMode()

  $("new-game").addEventListener("click", () => newGame())
  $("take-back").addEventListener("click", takeBack)
  $("flip").addEventListener("click", () => orient(board.getOrientation() === COLOR.white ? COLOR.black : COLOR.white))
  orient(board.getOrientation())
  $("analyse").addEventListener("click", toggleAnalysis)
  $("move-form").addEventListener("submit", typedMove)
  $("fen-form").addEventListener("submit", (e) => {
    e.preventDefault()
    const fen = $("fen").value.trim()
    const problem = Game.fenProblem(fen)
    if (problem) { $("status").textContent = `That FEN is no legal position: ${problem}`; return }
    $("fen").blur()
    newGame(fen)
  })
  $("copy-pgn").addEventListener("click", async () => {
    try { await navigator.clipboard.writeText($("pgn").value); $("status").textContent = "PGN copied" }
    catch { $("pgn").select(); $("status").textContent = "Select and copy the PGN by hand" }
  })
  $("download-pgn").addEventListener("click", () => {
    const a = document.createElement("a")
    a.href = URL.createObjectURL(new Blob([$("pgn").value], {type: "application/x-chess-pgn"}))
    a.download = `quorvane-${new Date().toISOString().slice(0, 10)}.pgn`
    a.click()
    setTimeout(() => URL.revokeObjectURL(a.href), 1000)
  })
  $("console").addEventListener("toggle", scheduleLog)
  $("console-form").addEventListener("submit", (e) => {
    e.preventDefault()
    const line = $("console-input").value.trim()
    if (line) engine.console(line)
    $("console-input").value = ""
  })
  board.enableMoveInput(boardInput)
}

async function start() {
  setup()
  setState("loading")
  clocks.reset(settings.timeMode === "clock" ? settings.clockMinutes * 60000 : null)
  render()
  await engine.ready
  const elo = engine.range("UCI_Elo") || {min: 800, max: 2000}
  const strength = $("strength")
  for (let e = elo.min; e <= elo.max; e += 100) strength.append(new Option(`Level ${e}`, String(e)))
  bindSetting("strength", "strength", (v) => (v === "full" ? "full" : String(number(elo.min, elo.max)(v) ?? elo.min)))
  // An engine that offers a second search: the modern one by default, the
  // classic one for those who want to play it (levels up to 2000 always
  // play the classic one).
  if (engine.options.has("Search")) {
    $("search-label").hidden = false
    bindSetting("search", "search", (v) => (v === "classic" ? "classic" : "modern"), () => { if (analysing) afterChange() })
  }
  if (build === "threads") {
    const t = engine.range("Threads") || {min: 1, max: 1}
    $("threads").max = String(t.max)
    $("threads-label").hidden = false
    bindSetting("threads", "threads", number(1, t.max, true), () => { if (analysing) afterChange(); describeEngine() })
  }
  describeEngine()
  document.documentElement.dataset.build = build
  afterChange()
}

function describeEngine() {
  const how = build === "threads"
    ? `threaded build, ${settings.threads} thread${settings.threads === 1 ? "" : "s"} (the page is cross-origin isolated)`
    : `single-threaded build (${self.crossOriginIsolated ? "asked for by ?build=single" : "the page is not cross-origin isolated"})`
  $("engine-status").textContent = `${engine.name || "Quorvane"} · WebAssembly, ${how}`
}

// For the page's tests and for anyone curious in the browser's console.
window.quorvane = {engine, log, settings, get game() { return game }, build}

start()
