// The WebAssembly engine under node, through the host glue the worker and
// the npm package use: node tests/web/engine_node.mjs single|threads.
// A UCI session (options, the book from the in-memory file system, input
// reaching a running search: isready and stop during go infinite, ponderhit
// during go ponder, the bench signature, quit), an xboard game move and the
// end of input; with threads a search on four of them.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { LineLog, requireWebBuild, sourceDir, webDir } from './engine_lines.mjs';

const build = process.argv[2];
assert.ok(build === 'single' || build === 'threads', 'usage: engine_node.mjs single|threads');
requireWebBuild();
const require = createRequire(import.meta.url);
const name = build === 'threads' ? 'quorvane-threads' : 'quorvane';
const { startQuorvane } = require(path.join(webDir, 'engine', 'host.js'));
const factory = require(path.join(webDir, 'engine', name + '.js'));
const wasmBinary = readFileSync(path.join(webDir, 'engine', name + '.wasm'));
const book = readFileSync(path.join(sourceDir, 'quorbook.pgn'));

function start(args) {
  const log = new LineLog();
  let exit;
  const exited = new Promise((resolve) => { exit = resolve; });
  const engine = startQuorvane(factory, {
    args, book, wasmBinary, suspending: build === 'single',
    onLine: (l) => log.add(l), onExit: exit, onFailure: (r) => log.add(`failure: ${r}`),
  });
  return { engine, log, exited };
}

async function uciSession() {
  const { engine, log, exited } = start(['--uci']);
  // Sent before the engine has loaded: they wait for it.
  engine.send('uci');
  engine.send('isready');
  await log.waitFor('id name Quorvane');
  const threads = await log.waitFor('option name Threads');
  assert.match(threads, build === 'threads' ? /max 32$/ : /max 1$/);
  await log.waitFor('uciok');
  await log.waitFor('readyok');

  // The book lies in the engine's working folder.
  engine.send('position startpos');
  engine.send('go depth 6');
  await log.waitFor('info string book move');
  await log.waitFor('bestmove');

  engine.send('setoption name OwnBook value false');
  engine.send('position startpos moves e2e4');
  const infinite = log.mark();
  engine.send('go infinite');
  await log.waitFor('info depth 6');
  engine.send('isready');
  await log.waitFor('readyok');
  assert.ok(!log.since(infinite).some((l) => l.startsWith('bestmove')), 'go infinite ended before stop');
  engine.send('stop');
  await log.waitFor(/^bestmove [a-h][1-8][a-h][1-8]/);

  // A ponder search with a short clock ends only after ponderhit.
  engine.send('setoption name Ponder value true');
  engine.send('position startpos moves e2e4 e7e5');
  const ponder = log.mark();
  engine.send('go ponder wtime 3000 btime 3000');
  await log.waitFor('info depth 5');
  assert.ok(!log.since(ponder).some((l) => l.startsWith('bestmove')), 'go ponder ended before ponderhit');
  engine.send('ponderhit');
  await log.waitFor('bestmove');

  // The same engine as the native one.
  engine.send('bench');
  await log.waitFor('Nodes searched: 21397516', 300000);
  engine.send('quit');
  assert.equal(await exited, 0);
}

async function xboardGameMove() {
  const { engine, log, exited } = start([]);
  for (const line of ['xboard', 'protover 2']) engine.send(line);
  await log.waitFor(/^feature .*done=1/);
  for (const line of ['new', 'st 1', 'e2e4']) engine.send(line);
  await log.waitFor(/^move [a-h][1-8][a-h][1-8]/);
  // The end of input ends the engine, as a closed standard input does.
  engine.end();
  assert.equal(await exited, 0);
}

async function fourThreads() {
  const { engine, log, exited } = start(['--uci']);
  for (const line of ['setoption name Threads value 4', 'setoption name OwnBook value false', 'isready']) engine.send(line);
  await log.waitFor('readyok');
  engine.send('position startpos');
  engine.send('go infinite');
  await log.waitFor('info depth 8');
  engine.send('stop');
  await log.waitFor('bestmove');
  engine.send('go movetime 300');
  await log.waitFor('bestmove');
  engine.send('quit');
  assert.equal(await exited, 0);
}

await uciSession();
await xboardGameMove();
if (build === 'threads') await fourThreads();
console.log(`engine under node (${build}): passed`);
