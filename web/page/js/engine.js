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

export class Engine {
  constructor(build) {
    this.build = build
    this.listeners = new Set()
    this.searches = []          // searches sent, oldest first, each {onInfo, onBest, cancelled}
    this.idleWaiters = []
    this.stopWaiters = []
    this.stopSentAt = 0         // when the running search was told to stop
    this.options = new Map()    // option name -> the rest of its "option name" line
    this.name = ""
    this.worker = new Worker(`engine/worker.js?build=${build}`)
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
      if (this.searches.length === 0) this.idleWaiters.splice(0).forEach((f) => f())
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
    return this.searches.length === 0 ? Promise.resolve() : new Promise((f) => this.idleWaiters.push(f))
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
