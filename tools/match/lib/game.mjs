// One game between two engines (UCI or xboard), refereed by chess.js: it
// judges every move's legality, mate, stalemate and the draws (threefold
// repetition, the fifty-move rule, insufficient material) and writes the PGN. The runner
// keeps the clocks and forfeits an engine that oversteps its time, plays an
// illegal move or crashes (exits, closes its output, or goes silent when it
// has no clock to lose on).
import { Chess } from "chess.js";
import { playCoordinateMove } from "./openings.mjs";

// Milliseconds an engine may think past what it was given before it loses on
// time (pipes, a loaded machine), unless the match sets its own.
export const DEFAULT_MARGIN_MS = 100;
// Without a clock (fixed nodes or depth) an engine that has not answered in
// this long is taken to have hung.
export const DEFAULT_HANG_MS = 60000;

// Limits of a match: "10+0.1" (seconds, base + increment), or a fixed
// number of nodes, a depth or a time a move (ms).
export function parseTimeControl(text) {
  const m = /^(\d+(?:\.\d+)?)(?:\+(\d+(?:\.\d+)?))?$/.exec(String(text).trim());
  if (!m) throw new Error(`time control "${text}": expected base+increment in seconds, e.g. 10+0.1`);
  const baseMs = Math.round(Number(m[1]) * 1000);
  const incMs = Math.round(Number(m[2] || 0) * 1000);
  if (baseMs <= 0) throw new Error(`time control "${text}": the base time must be above 0`);
  return { kind: "clock", baseMs, incMs };
}

export function timeControlText(limits) {
  switch (limits.kind) {
    case "clock": return `${limits.baseMs / 1000}+${limits.incMs / 1000}`;
    case "nodes": return `nodes=${limits.nodes}`;
    case "depth": return `depth=${limits.depth}`;
    default: return `movetime=${limits.movetimeMs / 1000}`;
  }
}

// The PGN TimeControl tag ("-" where there is no clock).
function pgnTimeControl(limits) {
  if (limits.kind === "clock") return `${limits.baseMs / 1000}+${limits.incMs / 1000}`;
  if (limits.kind === "movetime") return `${limits.movetimeMs / 1000}/move`;
  return "-";
}

function scoreComment(info, elapsed) {
  let score = "";
  if (info.score) {
    score = info.score.kind === "mate"
      ? `${info.score.value > 0 ? "+" : "-"}M${Math.abs(info.score.value)}`
      : `${info.score.value >= 0 ? "+" : ""}${(info.score.value / 100).toFixed(2)}`;
    score += `/${info.depth ?? 0} `;
  }
  return `${score}${(elapsed / 1000).toFixed(3)}s`;
}

// The end of the position on the board, if chess.js sees one.
export function ruleResult(chess) {
  const mover = chess.turn();
  // One generation of the moves a ply: mate only in check, stalemate only out of it.
  if (chess.isCheck()) {
    if (chess.isCheckmate()) return { result: mover === "w" ? "0-1" : "1-0", reason: `${mover === "w" ? "black" : "white"} mates` };
  } else if (chess.isStalemate()) {
    return { result: "1/2-1/2", reason: "stalemate" };
  }
  if (chess.isInsufficientMaterial()) return { result: "1/2-1/2", reason: "insufficient material" };
  if (chess.isThreefoldRepetition()) return { result: "1/2-1/2", reason: "threefold repetition" };
  if (chess.isDrawByFiftyMoves()) return { result: "1/2-1/2", reason: "fifty-move rule" };
  return null;
}

// A score as centipawns for white, mates as +-MATE_CP.
const MATE_CP = 100000;

function whiteCentipawns(score, side) {
  if (!score) return null;
  const cp = score.kind === "mate" ? Math.sign(score.value || -1) * MATE_CP : score.value;
  return side === "w" ? cp : -cp;
}

// Where both engines' scores of the last agreePlies moves (centipawns for
// white) agree that a side has won (at least wonCp) or, from ply
// levelFromPly on, that the game is dead level (within levelCp).
function adjudicated(scores, plies, { wonCp, levelCp, agreePlies, levelFromPly }) {
  const recent = scores.slice(-agreePlies);
  if (recent.length < agreePlies || recent.includes(null)) return null;
  if (recent.every((s) => s >= wonCp)) return { result: "1-0", reason: "adjudicated: won" };
  if (recent.every((s) => s <= -wonCp)) return { result: "0-1", reason: "adjudicated: won" };
  if (plies >= levelFromPly && recent.every((s) => Math.abs(s) <= levelCp)) return { result: "1/2-1/2", reason: "adjudicated: level" };
  return null;
}

// Plays one game. white, black: started UciEngine or XboardEngine objects;
// adjudication (optional): { wonCp, levelCp, agreePlies, levelFromPly }.
// Returns { result, reason, fault, plies, moves, pgn } where fault is null
// or { colour: "w"|"b", kind: "time"|"illegal"|"crash", text } for the side
// that was forfeited; when aborted() turns true it returns null.
export async function playGame({ white, black, opening, limits, marginMs = DEFAULT_MARGIN_MS, hangMs = DEFAULT_HANG_MS,
  maxPlies = 0, adjudication = null, headers = {}, aborted = () => false }) {
  const chess = new Chess();
  const moves = [];
  for (const m of opening) {
    playCoordinateMove(chess, m);
    moves.push(m);
  }
  if (opening.length) chess.setComment("opening");
  const clocks = { w: limits.baseMs ?? 0, b: limits.baseMs ?? 0 };
  const engines = { w: white, b: black };
  const scores = []; // of each engine move, for the adjudication
  let end = null;
  for (const e of [white, black]) {
    if (!(await e.newGame(limits))) {
      end = forfeit(e === white ? "w" : "b", "crash", `${e.name} did not get ready for a new game (${e.dead || "no answer"})`);
      break;
    }
  }
  if (aborted()) return null;
  while (!end) {
    end = ruleResult(chess);
    if (end) break;
    if (maxPlies && chess.history().length >= maxPlies) {
      end = { result: "1/2-1/2", reason: `adjudicated: ${maxPlies} plies` };
      break;
    }
    const side = chess.turn();
    const engine = engines[side];
    const allowed = limits.kind === "clock" ? clocks[side] + marginMs
      : limits.kind === "movetime" ? limits.movetimeMs + marginMs : hangMs;
    const answer = await engine.think(moves, limits, clocks, allowed);
    if (aborted()) return null;
    if (answer.fault === "crashed") {
      end = forfeit(side, "crash", `${engine.name} crashed (${engine.dead})`);
      break;
    }
    if (answer.fault === "timeout" || (limits.kind !== "nodes" && limits.kind !== "depth" && answer.elapsed > allowed)) {
      end = limits.kind === "clock" || limits.kind === "movetime"
        ? forfeit(side, "time", `${engine.name} loses on time (${Math.round(answer.elapsed)} ms for ${Math.round(allowed - marginMs)} ms)`)
        : forfeit(side, "crash", `${engine.name} hung (no move in ${hangMs / 1000} s)`);
      engine.kill(); // still thinking: it cannot play on in this state
      break;
    }
    if (answer.resigns) {
      end = { result: side === "w" ? "0-1" : "1-0", reason: `${side === "w" ? "white" : "black"} resigns` };
      break;
    }
    if (answer.claim) {
      end = forfeit(side, "illegal", `${engine.name} claims "${answer.claim}" in a game that goes on`);
      break;
    }
    if (!playCoordinateMove(chess, answer.move) && !(answer.sanAllowed && playSanMove(chess, answer))) {
      end = forfeit(side, "illegal", `${engine.name} plays an illegal move: "${answer.move}"`);
      break;
    }
    moves.push(answer.move);
    chess.setComment(scoreComment(answer.info, answer.elapsed));
    if (limits.kind === "clock") clocks[side] += limits.incMs - answer.elapsed;
    scores.push(whiteCentipawns(answer.info.score, side));
    if (adjudication && !ruleResult(chess)) end = adjudicated(scores, moves.length, adjudication);
  }
  // chess.js writes tag values as they are: no quote or backslash may end one early.
  for (const [k, v] of Object.entries(headers)) chess.setHeader(k, String(v).replace(/"/g, "'").replace(/\\/g, "/"));
  chess.setHeader("TimeControl", pgnTimeControl(limits));
  chess.setHeader("Result", end.result);
  chess.setHeader("Termination", end.fault ? (end.fault.kind === "time" ? "time forfeit" : "rules infraction")
    : end.reason.startsWith("adjudicated") ? "adjudication" : "normal");
  if (chess.getComment()) chess.setComment(`${chess.getComment()}, ${end.reason}`);
  else chess.setComment(end.reason);
  return { result: end.result, reason: end.reason, fault: end.fault || null, plies: moves.length, moves, pgn: chess.pgn() };
}

// xboard engines may castle as "O-O" and move in SAN, as the front ends
// allow them: the move is then judged in SAN and passed on in coordinates.
function playSanMove(chess, answer) {
  let move;
  try {
    move = chess.move(answer.move.replace(/^0-0(-0)?/, (c) => c.replace(/0/g, "O")));
  } catch {
    return false;
  }
  answer.move = move.lan;
  return true;
}

function forfeit(colour, kind, text) {
  return { result: colour === "w" ? "0-1" : "1-0", reason: text, fault: { colour, kind, text } };
}
