// The native "quorvane annotate" checked against independent readers: its
// annotated games read by chess.js (pinned in web/package-lock.json) with
// the moves of its JSON unchanged, and each reviewed position's search
// reproduced node for node by a fresh engine over UCI ("position fen F",
// "go depth N"). Argument: the native binary.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { skip, sourceDir } from './engine_lines.mjs';

const binary = process.argv[2];
const chessJs = path.join(sourceDir, 'web', 'node_modules', 'chess.js', 'dist', 'esm', 'chess.js');
if (!existsSync(chessJs)) skip('no chess.js in web/node_modules (npm ci in web/)');
const { Chess } = await import(chessJs);
const gamesFile = path.join(sourceDir, 'tests', 'data', 'annotate_games.pgn');
const depth = 5;

const run = spawnSync(binary, ['annotate', '--depth', String(depth), '--json', gamesFile],
  { encoding: 'utf8', timeout: 300000 });
assert.equal(run.status, 1, run.stderr);
const games = run.stdout.trim().split('\n').map((l) => JSON.parse(l));
assert.equal(games.length, 6);
assert.deepEqual(games.map((g) => g.ok), [true, true, true, false, true, true]);
assert.deepEqual([games[3].line, games[3].error], [55, 'illegal move Bxe8']);

for (const game of games.filter((g) => g.ok)) {
  const chess = new Chess();
  chess.loadPgn(game.pgn);
  const moves = chess.history({ verbose: true }).map((m) => m.from + m.to + (m.promotion || ''));
  assert.deepEqual(moves, game.moves.map((m) => m.uci), `game ${game.game}`);
  // The SAN written is chess.js's SAN of the same moves.
  assert.deepEqual(chess.history(), game.moves.map((m) => m.san), `game ${game.game}`);
  // Each position's FEN is the one chess.js reaches.
  const replay = new Chess(game.moves.length ? game.moves[0].fen : game.final.fen);
  for (const m of game.moves) {
    assert.equal(replay.fen(), m.fen, `game ${game.game} ply ${m.ply}`);
    replay.move(m.san);
  }
}

// The planted blunders, at this depth: the bishop left to a pawn and the
// missed mate in one, each with its better move.
const marks = (g) => g.moves.filter((m) => m.class).map((m) => `${m.san}:${m.class}:${m.bestMove}`);
assert.ok(marks(games[0]).some((m) => m.startsWith('Bg4:blunder:')), marks(games[0]).join(' '));
assert.ok(marks(games[1]).includes('Qf3:blunder:Qxf7#'), marks(games[1]).join(' '));
assert.ok(marks(games[1]).some((m) => m.startsWith('Nf6:blunder:')), marks(games[1]).join(' '));

// A fresh engine, one per position, reproduces the review's search.
const casual = games[1];
for (const m of casual.moves.slice(0, 8)) {
  const uci = spawnSync(binary, ['--uci'], {
    input: `uci\nucinewgame\nposition fen ${m.fen}\ngo depth ${depth}\nquit\n`, encoding: 'utf8', timeout: 120000,
  });
  // The last line: a mate found ends the search before the depth.
  const info = uci.stdout.split('\n').filter((l) => l.startsWith('info depth ')).pop();
  assert.ok(info, uci.stdout);
  const nodes = Number(/ nodes (\d+)/.exec(info)[1]);
  const best = /\nbestmove (\S+)/.exec(uci.stdout)[1];
  assert.equal(nodes, m.nodes, `${m.fen}: ${info}`);
  assert.equal(Number(/^info depth (\d+)/.exec(info)[1]), m.depth, `${m.fen}: ${info}`);
  assert.equal(best, m.bestMoveUci, `${m.fen}: ${info}`);
  const score = /score (cp|mate) (-?\d+)/.exec(info);
  const white = m.fen.includes(' w ') ? 1 : -1;
  assert.deepEqual(m.bestEval, { [score[1]]: white * Number(score[2]) }, `${m.fen}: ${info}`);
}
console.log('annotate against chess.js and UCI: passed');
