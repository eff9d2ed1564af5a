// The npm package as a user gets it: packed from the web build, installed
// from its tgz into an empty folder (offline), its quorvane command driven
// through a pipe as a UCI front end drives an engine (a search, the bench
// signature, quit), its command lines beside the native ones (its own usage,
// the bench after the search switches), and its JavaScript API used from a
// script that node must leave by itself once the engines have quit.
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { installPackage, LineLog, requireWebBuild } from './engine_lines.mjs';

requireWebBuild();
const work = mkdtempSync(path.join(tmpdir(), 'quorvane-npm-'));
try {
  const user = installPackage(work);

  // The command, as a front end starts it.
  const child = spawn(path.join(user, 'node_modules', '.bin', 'quorvane'), [], { cwd: user });
  const log = new LineLog();
  readline.createInterface({ input: child.stdout }).on('line', (l) => log.add(l));
  child.stderr.on('data', (d) => process.stderr.write(d));
  const exited = new Promise((resolve) => child.on('exit', resolve));
  const send = (line) => child.stdin.write(line + '\n');
  send('uci');
  await log.waitFor('id name Quorvane');
  await log.waitFor('uciok');
  send('isready');
  await log.waitFor('readyok');
  send('position startpos moves e2e4 c7c5 g1f3');
  send('go depth 8');
  await log.waitFor(/^bestmove [a-h][1-8][a-h][1-8]/);
  send('bench');
  await log.waitFor('Nodes searched: 21397516', 300000);
  send('quit');
  assert.equal(await exited, 0);

  // Its command lines: the bench and --version are the engine's own, also
  // after the switches that the engine takes from anywhere (as natively:
  // quorvane --threads 4 bench); --help is the command's own usage, which
  // names neither the native xboard default nor its other switches.
  const commandLines = [
    // [arguments, standard input, a pattern the output must match, one it must not]
    [['--help'], '', /^Usage: npx quorvane .*\n(.*\n)*.*UCI/, /xboard|-sd|working directory/],
    [['--hash', '32', '--help'], '', /^Usage: npx quorvane /, /xboard/],
    [['--version'], '', /^Quorvane \d+\.\d+\.\d+\n$/, /uciok/],
    [['--threads', '4', 'bench'], '', /\nNodes searched: 21397516\n/, /uciok|id name/],
    [['--hash', '16', 'bench', '1'], '', /\nNodes searched: \d+\n/, /uciok|21397516/],
    [['--threads', '4'], 'uci\nquit\n', /\nuciok\n/, /Nodes searched/],
  ];
  for (const [args, input, must, mustNot] of commandLines) {
    const run = spawnSync(path.join(user, 'node_modules', '.bin', 'quorvane'), args,
      { cwd: user, input, encoding: 'utf8', timeout: 300000 });
    const what = `quorvane ${args.join(' ')}: exit ${run.status}\n${run.stdout}${run.stderr}`;
    assert.equal(run.status, 0, what);
    assert.match(run.stdout, must, what);
    assert.doesNotMatch(run.stdout, mustNot, what);
  }

  // The API: both builds; the script ends by itself when they have quit.
  writeFileSync(path.join(user, 'api.js'), `
const { startEngine } = require('quorvane');
(async () => {
  for (const threads of [false, true]) {
    const engine = startEngine(threads ? { threads } : { threads, search: 'modern' });
    // Both asked for before the lines come, which come at once.
    const idLine = engine.nextLine('id name'), searchLine = engine.nextLine('option name Search');
    engine.send('uci');
    const id = await idLine, search = await searchLine;
    engine.send('go depth 3');
    const best = await engine.nextLine(/^bestmove /);
    engine.send('quit');
    console.log(threads, id, search.split(' ').slice(5, 7).join(' '), best.split(' ')[0], await engine.exited);
  }
})();
`);
  const api = execFileSync('node', ['api.js'], { cwd: user, encoding: 'utf8', timeout: 120000 }).trim().split('\n');
  assert.deepEqual(api.map((l) => l.replace(/Quorvane \S+/, 'Quorvane')),
    ['false id name Quorvane default modern bestmove 0', 'true id name Quorvane default classic bestmove 0']);
  console.log('npm package: passed');
} finally {
  rmSync(work, { recursive: true, force: true });
}
