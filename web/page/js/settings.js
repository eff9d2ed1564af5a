// The page's settings, kept in the browser between visits.
const KEY = "quorvane.settings"

export const defaults = {
  color: "w",
  strength: "full",     // "full" or an Elo figure as a string
  search: "modern",     // "modern" or "classic", where the engine offers the choice
  timeMode: "move",     // "move" or "clock"
  moveTime: 1,          // seconds
  clockMinutes: 5,
  increment: 3,         // seconds
  lines: 1,
  threads: Math.max(1, Math.min(4, navigator.hardwareConcurrency || 1)),
  thinking: true,       // the engine's score and depth shown during a game
  sounds: false,
  reviewLimit: "time:0.5",  // "time:S" or "depth:N" a position
  reviewSearch: "modern",   // where the engine offers a choice of search
}

export function loadSettings() {
  let stored = {}
  try { stored = JSON.parse(localStorage.getItem(KEY) || "{}") || {} } catch { stored = {} }
  const s = {...defaults}
  for (const k of Object.keys(defaults)) if (typeof stored[k] === typeof defaults[k]) s[k] = stored[k]
  return s
}

export function saveSettings(s) {
  try { localStorage.setItem(KEY, JSON.stringify(s)) } catch { /* private mode: kept for this visit only */ }
}
