// The game clock: time left for each side, run from the browser's monotonic
// clock, with a flag fall reported once, and the times each position of the
// game was reached with, for a take back.
export class Clocks {
  constructor(onFlag, onTick) {
    this.onFlag = onFlag
    this.onTick = onTick
    this.left = {w: null, b: null}
    this.running = null
    this.since = 0
    this.timer = 0
    this.reached = []   // per ply of the game: {w, b} left when its position came up
  }

  reset(ms) {
    this.stop()
    this.left = {w: ms, b: ms}
    this.reached = [{...this.left}]
  }

  // Back to the times the position after `plies` moves came up with.
  takeBack(plies) {
    if (this.left.w == null || !this.reached[plies]) return
    this.pause()
    this.reached.length = plies + 1
    this.left = {...this.reached[plies]}
  }

  remaining() {
    const r = {...this.left}
    if (this.running) r[this.running] -= performance.now() - this.since
    return r
  }

  run(side) {
    if (this.left.w == null || this.running === side) return
    this.pause()
    this.running = side
    this.since = performance.now()
    this.timer = setInterval(() => this.tick(), 100)
  }

  // The side that moved: its time used is charged and the increment added.
  moved(side, increment) {
    if (this.left.w == null) return
    if (this.running === side) this.pause()
    this.left[side] += increment
    this.reached.push({...this.left})
  }

  pause() {
    if (this.running) this.left[this.running] -= performance.now() - this.since
    this.running = null
    clearInterval(this.timer)
  }

  stop() { this.pause() }

  tick() {
    const side = this.running
    if (side && this.remaining()[side] <= 0) {
      this.pause()
      this.left[side] = 0
      this.onFlag(side)
    }
    this.onTick()
  }
}
