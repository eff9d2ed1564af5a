// The npm package's review beside the native one: analyseGame on the games
// with the planted blunders gives the classes, better moves and evaluations
// of the native "quorvane annotate --json" at the same fixed depth, and
// "npx quorvane annotate" writes the native command's bytes, from a file and
// from standard input, with its error line and exit status. Argument: the
// native binary.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { installPackage, requireWebBuild, sourceDir } from './engine_lines.mjs';

requireWebBuild();
const binary = process.argv[2];
const gamesFile = path.join(sourceDir, 'tests', 'data', 'annotate_games.pgn');
const depth = '5';
const work = mkdtempSync(path.join(tmpdir(), 'quorvane-annotate-npm-'));
try {
  const user = installPackage(work);
  const npx = path.join(user, 'node_modules', '.bin', 'quorvane');

  // The command: the same output as natively, from a file and from
  // standard input, and the same error line and exit status.
  for (const [args, input] of [[['annotate', '--depth', depth, gamesFile], ''],
    [['annotate', '--depth', depth], readFileSync(gamesFile)]]) {
    const native = spawnSync(binary, args, { input, encoding: 'utf8', timeout: 300000 });
    const wasm = spawnSync(npx, args, { cwd: user, input, encoding: 'utf8', timeout: 300000 });
    assert.equal(wasm.status, 1, wasm.stderr);
    assert.equal(native.status, 1, native.stderr);
    assert.equal(wasm.stdout, native.stdout, args.join(' '));
    const errors = (text) => text.split('\n').filter((l) => l.startsWith('quorvane:'));
    assert.deepEqual(errors(wasm.stderr), errors(native.stderr));
    assert.equal(errors(wasm.stderr).length, 1);
  }

  // The API on each game with a planted blunder, beside the native JSON.
  const text = readFileSync(gamesFile, 'utf8');
  const nativeGames = spawnSync(binary, ['annotate', '--depth', depth, '--json', gamesFile],
    { encoding: 'utf8', timeout: 300000 }).stdout.trim().split('\n').map((l) => JSON.parse(l));
  const cut = (from, to) => text.slice(text.indexOf(`[Event "${from}"]`), text.indexOf(`[Event "${to}"]`));
  writeFileSync(path.join(user, 'games.json'), JSON.stringify([cut('Club championship', 'Casual game'),
    cut('Casual game', 'Rated Blitz game'), '1.e4 e5 2.Ke3 *']));
  writeFileSync(path.join(user, 'review.mjs'), `
import { analyseGame } from 'quorvane';
import { readFileSync } from 'node:fs';
const [club, casual, broken] = JSON.parse(readFileSync('games.json', 'utf8'));
const reviews = [];
for (const pgn of [club, casual]) reviews.push(await analyseGame(pgn, { depth: ${depth} }));
let refused = '';
try { await analyseGame(broken, { depth: 2 }); } catch (err) { refused = err.message; }
console.log(JSON.stringify({ reviews, refused }));
`);
  const { reviews, refused } = JSON.parse(execFileSync('node', ['review.mjs'], { cwd: user, encoding: 'utf8', timeout: 300000 }));
  const pick = (moves) => moves.map((m) => [m.san, m.uci, m.class, m.bestMove, m.bestLine.join(' '), m.eval]);
  for (const [i, review] of reviews.entries()) {
    assert.deepEqual(pick(review.moves), pick(nativeGames[i].moves), `game ${i + 1}`);
    assert.deepEqual(review.summary, nativeGames[i].summary);
    assert.equal(review.pgn, nativeGames[i].pgn);
  }
  assert.ok(reviews[1].moves.some((m) => m.san === 'Qf3' && m.class === 'blunder' && m.bestMove === 'Qxf7#'));
  assert.equal(refused, 'game 1, line 1: illegal move Ke3');
  console.log('npm annotate: passed');
} finally {
  rmSync(work, { recursive: true, force: true });
}
