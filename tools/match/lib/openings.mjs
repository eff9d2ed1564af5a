// Reads an openings file: one opening a line in coordinate moves from the
// start position ("e2e4 e7e5 g1f3"), "#" to the end of a line a comment,
// blank lines skipped (tools/openings.txt, tools/heldout_openings.txt).
// Every move is checked for legality, so that a bad line is reported with
// its line number before any game starts.
import { readFileSync } from "node:fs";
import { Chess } from "chess.js";

// Plays one coordinate move on a chess.js game; returns the move or null
// when it is not legal there. chess.js ignores a promotion letter a move
// does not need: the move text must come back exactly.
export function playCoordinateMove(chess, text) {
  const m = /^([a-h][1-8])([a-h][1-8])([qrbn]?)$/.exec(text);
  if (!m) return null;
  let move;
  try {
    move = chess.move({ from: m[1], to: m[2], promotion: m[3] || undefined });
  } catch {
    return null;
  }
  if (move.lan !== text) {
    chess.undo();
    return null;
  }
  return move;
}

// The openings of a text, each an array of moves; throws an Error naming
// the line of the first bad one, or when there is none.
export function parseOpenings(text, name = "openings") {
  const openings = [];
  text.split(/\r?\n/).forEach((raw, i) => {
    const moves = raw.split("#")[0].trim().split(/\s+/).filter(Boolean);
    if (moves.length === 0) return;
    const chess = new Chess();
    for (const move of moves) {
      if (!playCoordinateMove(chess, move)) {
        throw new Error(`${name}:${i + 1}: "${move}" is not a legal move there`);
      }
    }
    if (chess.isGameOver()) throw new Error(`${name}:${i + 1}: the game is already over`);
    openings.push(moves);
  });
  if (openings.length === 0) throw new Error(`${name}: no openings`);
  return openings;
}

export function readOpenings(path) {
  let text;
  try {
    text = readFileSync(path, "utf8");
  } catch (e) {
    throw new Error(`${path}: ${e.code === "ENOENT" ? "no such file" : e.message}`);
  }
  return parseOpenings(text, path);
}
