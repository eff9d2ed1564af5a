// The board's sounds, tones made in code with WebAudio (no sound files):
// a move, a capture, a check, and low time on the person's clock. Off
// unless the person turns them on; the browser lets sound start only after
// a click or key, which turning them on is.
let context = null
export const played = []  // the sounds asked for, newest last (for the page's tests)

const TONES = {
  move: [[520, 0, 0.07]],
  capture: [[300, 0, 0.09], [220, 0.05, 0.09]],
  check: [[880, 0, 0.08], [880, 0.12, 0.08]],
  lowTime: [[1200, 0, 0.05], [1200, 0.1, 0.05], [1200, 0.2, 0.05]],
}

export function playSound(kind, on) {
  if (!on || !TONES[kind]) return
  played.push(kind)
  if (played.length > 100) played.shift()
  try {
    context ||= new AudioContext()
    const now = context.currentTime
    for (const [freq, start, length] of TONES[kind]) {
      const osc = context.createOscillator(), gain = context.createGain()
      osc.frequency.value = freq
      gain.gain.setValueAtTime(0.0001, now + start)
      gain.gain.exponentialRampToValueAtTime(0.2, now + start + 0.01)
      gain.gain.exponentialRampToValueAtTime(0.0001, now + start + length)
      osc.connect(gain).connect(context.destination)
      osc.start(now + start)
      osc.stop(now + start + length + 0.02)
    }
  } catch { /* no audio here: silence */ }
}

// The sound of a move as chess.js gives it.
export function moveSound(move) {
  if (move.san.includes("+") || move.san.includes("#")) return "check"
  return move.captured ? "capture" : "move"
}
