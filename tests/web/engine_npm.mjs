// The npm package as a user gets it: packed from the web build, installed
// from its tgz into an empty folder (offline), its quorvane command driven
// through a pipe as a UCI front end drives an engine (a search, the bench
// signature, quit), and its JavaScript API used from a script that node must
// leave by itself once the engines have quit.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { LineLog, requireWebBuild, sourceDir } from './engine_lines.mjs';

requireWebBuild();
const work = mkdtempSync(path.join(tmpdir(), 'quorvane-npm-'));
try {
  const tgz = execFileSync('node', [path.join(sourceDir, 'tools', 'build_npm.mjs'), path.join(work, 'pack')],
    { encoding: 'utf8' }).trim();
  assert.match(path.basename(tgz), /^quorvane-\d+\.\d+\.\d+\.tgz$/);
  const user = path.join(work, 'user');
  execFileSync('mkdir', ['-p', user]);
  writeFileSync(path.join(user, 'package.json'), '{ "name": "user", "private": true }\n');
  execFileSync('npm', ['install', '--offline', '--no-audit', '--no-fund', tgz], { cwd: user, stdio: 'inherit' });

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

  // The API: both builds; the script ends by itself when they have quit.
  writeFileSync(path.join(user, 'api.js'), `
const { startEngine } = require('quorvane');
(async () => {
  for (const threads of [false, true]) {
    const engine = startEngine({ threads });
    engine.send('uci');
    const id = await engine.nextLine('id name');
    engine.send('go depth 3');
    const best = await engine.nextLine(/^bestmove /);
    engine.send('quit');
    console.log(threads, id, best.split(' ')[0], await engine.exited);
  }
})();
`);
  const api = execFileSync('node', ['api.js'], { cwd: user, encoding: 'utf8', timeout: 120000 }).trim().split('\n');
  assert.deepEqual(api.map((l) => l.replace(/Quorvane \S+/, 'Quorvane')),
    ['false id name Quorvane bestmove 0', 'true id name Quorvane bestmove 0']);
  console.log('npm package: passed');
} finally {
  rmSync(work, { recursive: true, force: true });
}
