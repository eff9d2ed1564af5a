// Shared pieces of the engine's web tests: the exit code that tells ctest a
// test was skipped, where the web build lies, and a log of an engine's
// output lines that a test can wait on.
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const SKIP = 77;
export const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const webDir = path.join(sourceDir, 'build', 'web');

export function skip(reason) {
  console.log(`skipped: ${reason}`);
  process.exit(SKIP);
}

export function requireWebBuild() {
  for (const f of ['quorvane.js', 'quorvane.wasm', 'quorvane-threads.js', 'worker.js', 'host.js']) {
    if (!existsSync(path.join(webDir, 'engine', f))) skip(`no build/web/engine/${f} (make web builds it)`);
  }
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
