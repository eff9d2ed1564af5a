// The page: a game against the engine, an analysis of the position, or a
// game read from PGN to step through and review, on a board a person moves
// the pieces of by clicks, drags or typed moves.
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
import {Chess} from "chess.js"
import {readGames, gameLabel, mainLine, pathTo, isMainLine} from "./pgn_game.js"
import {saveGame, loadGame} from "./saved_game.js"
import {playSound, moveSound, played as soundsPlayed} from "./sounds.js"
import {reviewLine} from "./review.js"
import {annotatedPgn} from "./review_pgn.js"
import {showReviewPanel, moveName} from "./review_view.js"
import {MARK} from "./review_rules.js"

const $ = (id) => document.getElementById(id)
const settings = loadSettings()
const build = chooseBuild()
const engine = new Engine(build)
const log = []              // every line to and from the engine, newest last
const saved = loadGame((fen) => new Game(fen))
let game = saved ? saved.game : new Game()
let review = null           // the last review: {game, nodes, result, pgn, graph}
let reviewRun = null        // the review running: {cancelled}
let pgnGames = []           // the games of the PGN text last read, for the choice among them
let lowTimeWarned = false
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
    playSound(moveSound(made), settings.sounds)
    moved()
  }, (line) => {
    if (line === "info string book move") book = true
    const info = parseInfo(line)
    // Beside the status, not in it: a screen reader would read out every depth.
    if (info && info.multipv === 1 && settings.thinking) {
      showEval(info.score)
      $("thinking").textContent = `depth ${info.depth}, ${speedText(info.nps)}`
    }
  })
}

// After a move by either side.
function moved() {
  if (settings.timeMode === "clock" && !game.loaded) clocks.moved(game.history().at(-1).color, settings.increment * 1000)
  afterChange()
}

// The move as the rules make it in the position shown, or null.
function tryMove(move) {
  if (typeof move === "string" && /^[a-h][1-8][a-h][1-8][qrbn]?$/.test(move))
    move = {from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4]}
  try { return new Chess(game.fen()).move(move) } catch { return null }
}

// A move of the person's, at the position shown. In a game against the
// engine, a move from an earlier position takes the game back to there, once
// the person says so; in analysis or a game read from PGN it starts a side
// line where the game went on otherwise. False when no move was made.
function playMove(move, resync = true) {
  const made = tryMove(move)
  if (!made) return false
  const next = game.node.children.find((c) => c.move.san === made.san)
  if (!analysing && !game.loaded && !game.atTip && !(next && isMainLine(next))) {
    const n = game.history().length
    const where = n === 0 ? "the start" : `after ${moveName(game.node)}`
    if (!window.confirm(`Take the game back to ${where} and play ${made.san} there?`)) {
      if (resync) syncBoard()
      return false
    }
    clocks.takeBack(n)
    game.cutAfter()
  }
  game.play(move)
  playSound(moveSound(made), settings.sounds)
  if (next) afterChange()
  else moved()
  return true
}

// Shows another position of the game (the board, lists, analysis follow).
function showNode(node) {
  if (!node || node === game.node) return
  engine.stop()
  clearEval()
  game.goTo(node)
  afterChange()
}

function step(where) {
  const n = game.node
  const to = where === "start" ? game.root : where === "back" ? n.parent : where === "forward" ? n.children[0]
    : (() => { let e = n; while (e.children[0]) e = e.children[0]; return e })()
  showNode(to)
}

// Brings everything in line with the game: board, lists, clocks, and whose move.
function afterChange() {
  generation++
  const said = played
  played = ""
  $("thinking").textContent = ""
  render()
  saveGame(game, game.loaded ? null : {left: clocks.remaining(), reached: clocks.reached})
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
    // The lines and arrow of the position before are gone at once, not once its search has stopped.
    lines = []
    renderLines()
    board.removeArrows()
    say("Analysing: move for either side on the board")
    startAnalysis()
    return
  }
  if (game.loaded || !game.atTip) {
    // Looking through the game: the engine waits (its search begins again
    // at the end of the game); a game's clock runs on meanwhile.
    engine.stop()
    if (game.loaded) clocks.pause()
    whenShown(() => {
      setState("viewing")
      const mark = reviewMarks().get(game.node)
      const where = game.node.parent ? `After ${moveName(game.node)}${mark ? MARK[mark] : ""}` : "The start"
      say(game.loaded ? `${where}. A game read from PGN: step through it, review it, or move for either side`
        : `${where}, an earlier position of the game: End goes back to the game, a move here takes back to here`)
    })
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
  lowTimeWarned = false
  clearEval()
  lines = []
  renderLines()
  clocks.reset(settings.timeMode === "clock" ? settings.clockMinutes * 60000 : null)
  engine.idle().then(() => engine.send("ucinewgame"))
  afterChange()
}

function takeBack() {
  if (!analysing && !game.loaded && !game.atTip) game.goTo(game.tip)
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
  return !over() && (analysing || game.loaded || game.turn === settings.color) && !board.isPromotionDialogShown()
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
          if (result.type !== PROMOTION_DIALOG_RESULT_TYPE.pieceSelected || !playMove({from, to, promotion: result.piece[1]}))
            syncBoard()
        })
        return true
      }
      // Refused (a take back the person did not want): the board puts the piece back.
      return playMove({from, to}, false)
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
  if (!canMove() || !tryMove(text)) {
    // Echoed cut short: a slip of the clipboard can paste a page of text.
    const echo = text.length > 20 ? `${text.slice(0, 20)}…` : text
    $("status").textContent = canMove() ? `"${echo}" is no legal move here` : "It is not your move"
    return
  }
  input.value = ""
  playMove(text)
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

// The king in check, on a red square.
const CHECK_MARKER = {class: "marker-check", slice: "markerSquare"}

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
      board.removeMarkers(CHECK_MARKER)
      const last = game.history().at(-1)
      if (last) { board.addMarker(MARKER_TYPE.square, last.from); board.addMarker(MARKER_TYPE.square, last.to) }
      if (game.chess.inCheck()) board.addMarker(CHECK_MARKER, game.chess.findPiece({type: "k", color: game.turn})[0])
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
  if (!res && game.loaded && game.atTip && ["1-0", "0-1", "1/2-1/2"].includes(game.pgnResult))
    r.textContent = `${game.pgnResult.replaceAll("1/2", "½")} · the game's result`
  r.dataset.score = res ? res.score : ""
  r.dataset.reason = res ? res.reason : ""
  if (res) $("status").textContent = res.text
  $("pgn").value = game.pgn(pgnTags())
  if (document.activeElement !== $("fen")) $("fen").value = game.fen()
  $("fen-note").textContent = game.setupNote
  renderClocks()
  renderControls()
  renderReview()
}

// What each button can do in the position shown.
function renderControls() {
  const n = game.node
  $("nav-start").disabled = $("nav-back").disabled = !n.parent
  $("nav-forward").disabled = $("nav-end").disabled = !n.children[0]
  const playing = !analysing && !game.loaded && !over()
  const mine = playing && game.atTip && game.turn === settings.color
  $("hint").disabled = !mine
  $("offer-draw").disabled = !mine
  $("resign").disabled = !playing || game.history().length === 0
}

// ---- Review ----

// The review's marks by node, while the game's main line is the one reviewed.
function reviewMarks() {
  const marks = new Map()
  if (!reviewCurrent()) return marks
  for (const m of review.result.moves) if (m.cls) marks.set(m.node, m.cls)
  return marks
}

function reviewCurrent() {
  if (!review || review.game !== game) return false
  const line = mainLine(game.root)
  return line.length === review.nodes.length && line.every((n, i) => n === review.nodes[i])
}

function renderReview() {
  const box = $("review-result")
  if (!review || review.game !== game) { box.hidden = true; return }
  box.hidden = false
  const stale = !reviewCurrent()
  box.classList.toggle("stale", stale)
  if (stale) $("review-status").textContent = "The game has changed since its review: review it again"
  const at = review.nodes.indexOf(game.node)
  review.graph.mark(at)
}

// Draws what a finished review found, beside the game.
function showReview() {
  review.graph = showReviewPanel(review, showNode)
  render()
}

async function startReview() {
  if (reviewRun) return
  const nodes = mainLine(game.root)
  if (!nodes.length) { $("review-status").textContent = "No move to review yet"; return }
  if (analysing) toggleAnalysis()
  const [kind, amount] = settings.reviewLimit.split(":")
  const limit = kind === "depth" ? {depth: Number(amount)} : {movetime: Math.round(Number(amount) * 1000)}
  const search = engine.options.has("Search") ? settings.reviewSearch : null
  const run = reviewRun = {cancelled: false}
  const reviewed = game
  $("review").disabled = true
  $("review-cancel").hidden = false
  const bar = $("review-progress")
  bar.hidden = false
  bar.value = 0
  $("review-status").textContent = `Reviewing ${nodes.length} moves…`
  const result = await reviewLine(reviewed.startFen, nodes, limit, {
    search,
    cancelled: () => run.cancelled,
    onProgress: (done, total) => {
      bar.max = total
      bar.value = done
      bar.setAttribute("aria-valuetext", `${done} of ${total} positions`)
    },
  })
  reviewRun = null
  $("review").disabled = false
  $("review-cancel").hidden = true
  bar.hidden = true
  if (!result) { $("review-status").textContent = "Review cancelled"; return }
  const how = "depth" in limit ? `depth ${limit.depth}` : `movetime ${limit.movetime} ms`
  const annotator = `${engine.name || "Quorvane"} (${search || "classic"} search, ${how})`
  review = {game: reviewed, nodes, result, limit, graph: null}
  review.pgn = annotatedPgn({review: result, tags: reviewed.recordTags(pgnTags()), root: reviewed.root, annotator,
    result: reviewed.recordTags(pgnTags()).Result})
  const marked = result.moves.filter((m) => m.cls).length
  $("review-status").textContent = `Review done (${how}): ${marked} marked move${marked === 1 ? "" : "s"}`
  if (reviewed === game) showReview()
}

// The move list: the main line by move numbers, each variation in brackets
// after the move it replaces; each move a button that shows its position,
// with the review's mark where it has one.
function renderMoves() {
  const list = $("moves")
  const items = []
  let li = null
  const marks = reviewMarks()
  const button = (node) => {
    const b = document.createElement("button")
    b.type = "button"
    b.className = "move"
    b.dataset.ply = String(pathTo(node).length)
    const mark = marks.get(node)
    b.textContent = node.move.san + (mark ? MARK[mark] : "")
    // Read out with its number and, once reviewed, its class in words.
    b.setAttribute("aria-label", `${moveName(node)}${mark ? `, ${mark}` : ""}${node.book ? ", book" : ""}`)
    if (mark) b.classList.add(mark)
    if (node === game.node) { b.classList.add("current"); b.setAttribute("aria-current", "true") }
    if (node.book) {
      b.classList.add("book")
      b.title = "From the engine's opening book"
      b.append(Object.assign(document.createElement("small"), {textContent: " book"}))
    }
    b.addEventListener("click", () => showNode(node))
    return b
  }
  const variation = (start) => {
    const v = document.createElement("span")
    v.className = "variation"
    v.append("(")
    let first = true
    for (let n = start; n; n = n.children[0]) {
      const [, side, , , , full] = n.move.before.split(" ")
      if (side === "w" || first) v.append(`${full}.${side === "w" ? "" : ".."} `)
      v.append(button(n), " ")
      for (const sub of n.children.slice(1)) v.append(variation(sub), " ")
      first = false
    }
    v.lastChild.textContent === " " && v.lastChild.remove()
    v.append(")")
    return v
  }
  for (let n = game.root; n.children[0]; n = n.children[0]) {
    const m = n.children[0]
    const full = Number(m.move.before.split(" ")[5])
    if (m.move.color === "w" || !li) {
      li = document.createElement("li")
      li.value = full
      if (m.move.color === "b") li.append(Object.assign(document.createElement("span"), {className: "move", textContent: "…"}))
      items.push(li)
    }
    li.append(button(m))
    if (n.children.length > 1) {
      const box = document.createElement("div")
      box.className = "variations"
      for (const v of n.children.slice(1)) box.append(variation(v))
      li.append(box)
      li = null
    }
  }
  // A keyboard user stepping from the list keeps the focus there, on the move shown.
  const hadFocus = list.contains(document.activeElement)
  list.replaceChildren(...items)
  const current = list.querySelector(".current")
  if (hadFocus) (current || $("nav-start")).focus({preventScroll: true})
  if (current && !game.atTip) {
    const top = current.offsetTop
    if (top < list.scrollTop || top + current.offsetHeight > list.scrollTop + list.clientHeight)
      list.scrollTop = top - list.clientHeight / 2
  } else list.scrollTop = list.scrollHeight
}

// The times a game read from PGN gives ([%clk]) for the position shown: each
// side's after its last move on the way there; null when the game has none.
function pgnClocks() {
  if (!mainLine(game.root).some((n) => n.clk !== null)) return null
  const t = {w: null, b: null}
  for (const n of pathTo(game.node)) if (n.clk !== null) t[n.move.color] = n.clk
  return t
}

function renderClocks() {
  const fromPgn = game.loaded || !game.atTip ? pgnClocks() : null
  // An earlier position of a game on the clock: the times it came up with.
  const earlier = !fromPgn && !game.atTip && settings.timeMode === "clock" && !analysing && isMainLine(game.node)
    ? clocks.reached[game.history().length] : null
  const shown = fromPgn !== null || (settings.timeMode === "clock" && !game.loaded)
  const flipped = board.getOrientation() === COLOR.black
  const t = fromPgn || earlier || clocks.remaining()
  const mine = clocks.remaining()[settings.color]
  if (settings.timeMode === "clock" && clocks.running === settings.color && mine < 10000 && !lowTimeWarned) {
    lowTimeWarned = true
    playSound("lowTime", settings.sounds)
  }
  for (const [id, side] of [["clock-top", flipped ? "w" : "b"], ["clock-bottom", flipped ? "b" : "w"]]) {
    const el = $(id)
    el.hidden = !shown
    el.textContent = `${side === "w" ? "White" : "Black"} ${formatClock(t[side])}`
    el.classList.toggle("running", !fromPgn && !earlier && clocks.running === side)
    el.classList.toggle("low", t[side] != null && t[side] < 10000)
  }
}

function formatClock(ms) {
  if (ms == null) return "–"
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
  $("copy-pgn").addEventListener("click", () => copyText("pgn", "PGN copied"))
  $("download-pgn").addEventListener("click", () => download($("pgn").value))
  for (const where of ["start", "back", "forward", "end"]) $(`nav-${where}`).addEventListener("click", () => step(where))
  document.addEventListener("keydown", stepKey, true)
  $("board").addEventListener("pointerdown", () => { boardFocusByPointer = true })
  $("hint").addEventListener("click", hint)
  $("offer-draw").addEventListener("click", offerDraw)
  $("resign").addEventListener("click", resign)
  bindCheck("show-thinking", "thinking", () => {
    document.body.dataset.thinking = settings.thinking ? "on" : "off"
    if (!settings.thinking && !analysing) clearEval()
  })
  document.body.dataset.thinking = settings.thinking ? "on" : "off"
  bindCheck("sounds", "sounds", () => playSound("move", settings.sounds))
  bindSetting("review-limit", "reviewLimit", (v) => ([...$("review-limit").options].some((o) => o.value === v) ? v : null))
  $("review").addEventListener("click", startReview)
  $("review-cancel").addEventListener("click", () => { if (reviewRun) reviewRun.cancelled = true })
  $("copy-review").addEventListener("click", () => copyText("review-pgn", "Annotated PGN copied"))
  $("download-review").addEventListener("click", () => download($("review-pgn").value, "reviewed"))
  $("pgn-form").addEventListener("submit", (e) => { e.preventDefault(); loadPgnText() })
  $("pgn-file").addEventListener("change", async () => {
    const file = $("pgn-file").files[0]
    if (!file) return
    $("pgn-input").value = await file.text()
    pgnGames = []
    loadPgnText()
  })
  $("pgn-input").addEventListener("input", () => { pgnGames = []; showGameChoice() })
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
  // A game kept from the last visit goes on with the times it had.
  if (saved?.clocks && settings.timeMode === "clock" && saved.clocks.left?.w != null) {
    clocks.left = {...saved.clocks.left}
    clocks.reached = saved.clocks.reached
  }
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
  // The search to review with, where the engine offers a choice.
  if (engine.options.has("Search")) {
    $("review-search-label").hidden = false
    bindSetting("review-search", "reviewSearch", (v) => (v === "classic" ? "classic" : "modern"))
  }
  describeEngine()
  document.documentElement.dataset.build = build
  afterChange()
}

async function copyText(id, done) {
  try { await navigator.clipboard.writeText($(id).value); $("status").textContent = done }
  catch { $(id).select(); $("status").textContent = "Select and copy the PGN by hand" }
}

function download(text, what = "") {
  const a = document.createElement("a")
  a.href = URL.createObjectURL(new Blob([text], {type: "application/x-chess-pgn"}))
  a.download = `quorvane-${what ? what + "-" : ""}${new Date().toISOString().slice(0, 10)}.pgn`
  a.click()
  setTimeout(() => URL.revokeObjectURL(a.href), 1000)
}

function bindCheck(id, key, onChange) {
  const el = $(id)
  el.checked = settings[key]
  el.addEventListener("change", () => {
    settings[key] = el.checked
    saveSettings(settings)
    onChange()
  })
}

// Left, Right, Home and End step through the game, wherever the focus is
// but in a field (whose caret they move) or on a board reached by the
// keyboard (whose squares the arrow keys move between); a board clicked
// or touched has the focus too, but no square shown to move between.
let boardFocusByPointer = false
function stepKey(e) {
  if (e.key === "Tab") boardFocusByPointer = false
  const where = {ArrowLeft: "back", ArrowRight: "forward", Home: "start", End: "end"}[e.key]
  if (!where || e.altKey || e.ctrlKey || e.metaKey || e.shiftKey) return
  const t = e.target
  if (t.closest?.("input, textarea, select, [contenteditable]") || board.isPromotionDialogShown()) return
  if (t.closest?.("#board")) {
    if (!boardFocusByPointer) return
    e.stopPropagation()
  }
  e.preventDefault()
  step(where)
}

// ---- Games from PGN ----

// Reads the text pasted (or the file opened): one game is shown at once;
// of several, the one chosen in the list (the first that can be read). A
// game that cannot be read is named with its line and reason, and the game
// on the board stays.
function loadPgnText() {
  const text = $("pgn-input").value
  const note = $("pgn-note")
  if (!pgnGames.length) {
    pgnGames = readGames(text)
    showGameChoice()
    if (pgnGames.length > 1) {
      const first = pgnGames.findIndex((g) => !g.error)
      $("game-choice").value = String(Math.max(0, first))
    }
  }
  if (!pgnGames.length) { note.textContent = "No game in that text: the game on the board is kept"; return }
  const chosen = pgnGames[Number($("game-choice").value) || 0]
  if (chosen.error) {
    note.textContent = `${pgnGames.length > 1 ? `Game ${Number($("game-choice").value) + 1}, line` : "Line"} ${chosen.line}: ` +
      `${chosen.error}. The game on the board is kept.`
    note.dataset.line = String(chosen.line)
    return
  }
  delete note.dataset.line
  engine.stop()
  game = Game.fromTree(chosen)
  lowTimeWarned = false
  clearEval()
  lines = []
  renderLines()
  clocks.reset(null)
  engine.idle().then(() => engine.send("ucinewgame"))
  const plies = mainLine(game.root).length
  note.textContent = `Loaded ${gameLabel(chosen, Number($("game-choice").value) + 1).replace(/^Game \d+: /, "")}, ` +
    `${plies} half-moves${pgnGames.length > 1 ? ` (${pgnGames.length} games in the text)` : ""}`
  afterChange()
}

function showGameChoice() {
  const select = $("game-choice")
  const several = pgnGames.length > 1
  select.hidden = $("game-choice-label").hidden = !several
  select.replaceChildren(...pgnGames.map((g, i) => new Option(gameLabel(g, i + 1), String(i))))
}

// ---- During a game: hint, draw offer, resignation ----

// A short search at full strength from the position shown; resolves to the
// last score (the side to move's) and best move.
// noBook: a real search even where the book has a move (whose answer has no score).
async function quickSearch(ms, noBook = false) {
  const gen = generation
  // After what the page says once the board shows the position ("Your move").
  await boardShown
  await engine.idle()
  if (gen !== generation) return null
  option("UCI_AnalyseMode", noBook)
  option("MultiPV", 1)
  option("UCI_LimitStrength", false)
  if (build === "threads") option("Threads", settings.threads)
  engine.send(game.positionCommand())
  let score = null
  return new Promise((done) => {
    engine.go(`movetime ${ms}`, (best) => done(gen === generation ? {best, score} : null), (line) => {
      const info = parseInfo(line)
      if (info && !info.bound && info.multipv === 1) score = info.score
    })
  })
}

async function hint() {
  $("hint").disabled = true
  say("Quorvane looks for a hint…")
  const found = await quickSearch(Math.max(200, Math.min(2000, settings.moveTime * 1000)))
  renderControls()
  if (!found || !found.best || found.best === "(none)") return
  const san = tryMove(found.best)?.san
  if (!san) return
  board.removeArrows()
  board.addArrow(ARROW_TYPE.info, found.best.slice(0, 2), found.best.slice(2, 4))
  // Counted in the game's record, a comment on the position it was asked in.
  game.node.comments.push(`Hint: ${san}`)
  $("pgn").value = game.pgn(pgnTags())
  saveGame(game, {left: clocks.remaining(), reached: clocks.reached})
  say(`Hint: ${san}`)
}

// The engine takes a draw when its own evaluation is level or worse for it
// (0.00 or below, from its side), and says what it sees.
async function offerDraw() {
  $("offer-draw").disabled = true
  say("Quorvane considers the draw…")
  const found = await quickSearch(500, true)
  if (!found) return
  // The search was from the person's side (their move): turned to the engine's.
  const sc = found.score || {cp: 0}
  const own = "mate" in sc ? {mate: -sc.mate} : {cp: -sc.cp}
  const level = "mate" in own ? own.mate < 0 : own.cp <= 0
  const seen = "mate" in own ? (own.mate > 0 ? `a mate in ${own.mate} for itself` : `a mate in ${-own.mate} against itself`)
    : `${own.cp >= 0 ? "+" : ""}${(own.cp / 100).toFixed(2)} for itself`
  if (level) {
    game.ended = {score: "1/2-1/2", reason: "agreement", text: `Draw agreed: Quorvane accepts, seeing ${seen}`}
    afterChange()
  } else {
    renderControls()
    say(`Quorvane declines the draw: it sees ${seen}`)
  }
}

function resign() {
  if (!window.confirm("Resign this game?")) return
  const me = settings.color === "w" ? "White" : "Black"
  game.ended = {score: settings.color === "w" ? "0-1" : "1-0", reason: "resignation", text: `${me} resigns`}
  afterChange()
}

function describeEngine() {
  const how = build === "threads"
    ? `threaded build, ${settings.threads} thread${settings.threads === 1 ? "" : "s"} (the page is cross-origin isolated)`
    : `single-threaded build (${self.crossOriginIsolated ? "asked for by ?build=single" : "the page is not cross-origin isolated"})`
  $("engine-status").textContent = `${engine.name || "Quorvane"} · WebAssembly, ${how}`
}

// For the page's tests and for anyone curious in the browser's console.
window.quorvane = {engine, log, settings, get game() { return game }, build, get review() { return review }, sounds: soundsPlayed,
  shown: () => boardShown}  // resolves once the board shows the position (its animation done)

start()
