// The engine in its Web Worker: one UCI line per message each way, searches
// queued so that every "bestmove" reaches the search that asked for it.

// The threaded build needs shared memory, which a page only has when it is
// cross-origin isolated; "?build=single" or "?build=threads" in the page's
// address overrides the choice.
export function chooseBuild() {
  const wanted = new URLSearchParams(location.search).get("build")
  const canThread = self.crossOriginIsolated === true && typeof SharedArrayBuffer === "function"
  if (wanted === "single") return "single"
  if (wanted === "threads" && canThread) return "threads"
  return canThread ? "threads" : "single"
}

// The words the engine acts on; it skips any other word before one of them.
const COMMANDS = new Set(["uci", "debug", "isready", "setoption", "register", "ucinewgame", "position", "go", "stop",
  "ponderhit", "quit", "bench"])
// Those that end a running search to be carried out.
const ENDS_SEARCH = new Set(["uci", "ucinewgame", "position", "go", "setoption", "bench"])

function commandWord(line) {
  return line.trim().split(/\s+/).find((w) => COMMANDS.has(w)) || ""
}

export class Engine {
  constructor(build) {
    this.build = build
    this.listeners = new Set()
    this.searches = []          // searches sent, oldest first, each {onInfo, onBest, cancelled, console}
    this.idleWaiters = []
    this.stopWaiters = []
    this.stopSentAt = 0         // when the running search was told to stop
    this.options = new Map()    // option name -> the rest of its "option name" line
    this.held = []              // console lines waiting for the page's own search to end
    this.onConsoleOption = () => {}  // a "setoption" typed into the console reached the engine
    this.onRestart = () => {}        // a new engine runs in place of one that quit
    this.name = ""
    this.startWorker()
  }

  startWorker() {
    this.worker = new Worker(`engine/worker.js?build=${this.build}`)
    this.worker.onmessage = (e) => this.receive(String(e.data))
    this.worker.onerror = (e) => this.receive(`info string error: ${e.message || "the worker failed to load"}`)
    this.ready = new Promise((resolve) => { this.resolveReady = resolve })
    this.send("uci")
  }

  send(line) {
    for (const l of this.listeners) l(line, "out")
    this.worker.postMessage(line)
  }

  onLine(listener) { this.listeners.add(listener); return () => this.listeners.delete(listener) }

  // A remark of the page's in the engine's log, no line of the engine's.
  note(text) { for (const l of this.listeners) l(text, "note") }

  // A line typed into the engine console, kept apart from the page's own
  // searches: a search it starts answers nobody and gives way to the page's
  // next search; a line that would end the page's running search waits for
  // that search to end; "stop" stops only the console's own search; "quit"
  // ends the engine, and a new one takes its place.
  console(line) {
    const word = commandWord(line)
    const pageSearch = this.searches.some((s) => !s.console)
    if (this.held.length || (ENDS_SEARCH.has(word) && pageSearch)) {
      if (!this.held.length) this.note("(the page's own search runs: this waits until it ends)")
      this.held.push(line)
      return
    }
    if ((word === "stop" || word === "ponderhit") && this.searches.length && !this.searches[0].console) {
      this.note(`(${word} is for searches started here; the page's own search goes on)`)
      return
    }
    this.send(line)
    if (word === "quit") this.restart()
    else if (word === "go") this.searches.push({onBest: () => {}, onInfo: null, cancelled: false, console: true})
    else if (word === "setoption") this.onConsoleOption()
  }

  // The engine ended: whatever was sent to it is gone with it.
  restart() {
    this.worker.terminate()
    this.searches = []
    this.stopSentAt = 0
    this.stopWaiters.splice(0).forEach((f) => f(null))
    this.idleWaiters.splice(0).forEach((f) => f())
    this.note("(the engine ended; a new one starts)")
    this.startWorker()
    this.onRestart()
  }

  // The page wants the engine: a console search gives way.
  yieldConsole() {
    if (this.searches.length && this.searches.every((s) => s.console)) this.stop()
  }

  receive(line) {
    for (const l of this.listeners) l(line, "in")
    if (line.startsWith("id name ")) this.name = line.slice(8)
    else if (line.startsWith("option name ")) {
      const m = /^option name (.+?) type (.*)$/.exec(line)
      if (m) this.options.set(m[1], m[2])
    } else if (line === "uciok") this.resolveReady()
    const search = this.searches[0]
    if (!search) return
    if (line.startsWith("bestmove")) {
      this.searches.shift()
      if (this.stopSentAt) {
        const ms = performance.now() - this.stopSentAt
        this.stopSentAt = 0
        this.stopWaiters.splice(0).forEach((f) => f(ms))
      }
      if (!search.cancelled) search.onBest(line.split(/\s+/)[1], line)
      if (this.held.length && !this.searches.some((s) => !s.console)) this.held.splice(0).forEach((l) => this.console(l))
      // A "stop" meant for a search sent after this one went to this one.
      if (this.searches[0]?.cancelled && !this.stopSentAt) {
        this.stopSentAt = performance.now()
        this.send("stop")
      }
      if (this.searches.length === 0) this.idleWaiters.splice(0).forEach((f) => f())
      else if (this.idleWaiters.length) this.yieldConsole()
    } else if (!search.cancelled && search.onInfo) search.onInfo(line)
  }

  // The option's range as the engine states it, e.g. {min: 800, max: 2000}.
  range(name) {
    const declared = this.options.get(name) || ""
    const min = /\bmin (-?\d+)/.exec(declared), max = /\bmax (-?\d+)/.exec(declared)
    return min && max ? {min: Number(min[1]), max: Number(max[1])} : null
  }

  setOption(name, value) {
    if (this.options.has(name)) this.send(`setoption name ${name} value ${value}`)
  }

  get busy() { return this.searches.length > 0 }

  // Resolves once every search sent has answered; UCI takes no new position
  // or option while one runs.
  idle() {
    if (this.searches.length === 0) return Promise.resolve()
    const idle = new Promise((f) => this.idleWaiters.push(f))
    this.yieldConsole()
    return idle
  }

  // Starts a search with "go <args>" on the position already sent.
  go(args, onBest, onInfo) {
    const search = {onBest, onInfo, cancelled: false}
    this.searches.push(search)
    this.send(`go ${args}`)
    return search
  }

  // Stops whatever runs and swallows its "bestmove"; resolves with the
  // milliseconds from "stop" to "bestmove", or null when nothing ran.
  stop() {
    if (!this.busy) return Promise.resolve(null)
    this.searches.forEach((s) => { s.cancelled = true })
    const answered = new Promise((f) => this.stopWaiters.push(f))
    if (!this.stopSentAt) {
      this.stopSentAt = performance.now()
      this.send("stop")
    }
    return answered
  }
}
