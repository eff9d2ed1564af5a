// Shared pieces of the web tests: the exit code that tells ctest a test was
// skipped (and the failure it becomes where the test command built the web
// page for them), where the web build lies, and a log of an engine's output
// lines that a test can wait on.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const SKIP = 77;
export const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const webDir = path.join(sourceDir, 'build', 'web');

// make test sets QUORVANE_WEB_REQUIRED where it has built build/web and
// found Chromium: then nothing a web test needs may be missing.
export function skip(reason) {
  if (process.env.QUORVANE_WEB_REQUIRED) {
    console.log(`failed: ${reason}, though the test command built the web page for this test`);
    process.exit(1);
  }
  console.log(`skipped: ${reason}`);
  process.exit(SKIP);
}

export function requireWebBuild() {
  for (const f of ['quorvane.js', 'quorvane.wasm', 'quorvane-threads.js', 'worker.js', 'host.js']) {
    if (!existsSync(path.join(webDir, 'engine', f))) skip(`no build/web/engine/${f} (make web builds it)`);
  }
}

// The npm package as a user gets it: packed from the web build by
// tools/build_npm.mjs and installed from its tgz (offline) into a new project
// in work; returns that project's folder.
export function installPackage(work) {
  const tgz = execFileSync('node', [path.join(sourceDir, 'tools', 'build_npm.mjs'), path.join(work, 'pack')],
    { encoding: 'utf8' }).trim();
  if (!/^quorvane-\d+\.\d+\.\d+\.tgz$/.test(path.basename(tgz))) throw new Error(`packed ${tgz}`);
  const user = path.join(work, 'user');
  mkdirSync(user, { recursive: true });
  writeFileSync(path.join(user, 'package.json'), '{ "name": "user", "private": true }\n');
  execFileSync('npm', ['install', '--offline', '--no-audit', '--no-fund', tgz], { cwd: user, stdio: 'inherit' });
  return user;
}

// A string test matches the line itself or its first words; a RegExp
// anywhere in it.
function matcher(test) {
  if (test instanceof RegExp) return (l) => test.test(l);
  return (l) => l === test || l.startsWith(test + ' ');
}

// Output lines in arrival order. waitFor(test) resolves with the first line
// from the read position on that passes and moves the position past it; it
// rejects after timeoutMs with the lines seen, which is what a failure shows.
export class LineLog {
  constructor() {
    this.lines = [];
    this.position = 0;
    this.waiters = [];
  }

  add(line) {
    this.lines.push(line);
    this.wake();
  }

  wake() {
    for (const w of [...this.waiters]) {
      const i = this.lines.slice(this.position).findIndex(w.accepts);
      if (i < 0) continue;
      this.position += i + 1;
      this.waiters.splice(this.waiters.indexOf(w), 1);
      clearTimeout(w.timer);
      w.resolve(this.lines[this.position - 1]);
    }
  }

  // A place in the log, and the lines that came after it.
  mark() {
    return this.lines.length;
  }

  since(mark) {
    return this.lines.slice(mark);
  }

  waitFor(test, timeoutMs = 60000) {
    return new Promise((resolve, reject) => {
      const w = { accepts: matcher(test), resolve };
      w.timer = setTimeout(() => {
        this.waiters.splice(this.waiters.indexOf(w), 1);
        reject(new Error(`no line ${test} within ${timeoutMs} ms; last lines:\n  ${this.lines.slice(-12).join('\n  ')}`));
      }, timeoutMs);
      this.waiters.push(w);
      this.wake();
    });
  }
}
