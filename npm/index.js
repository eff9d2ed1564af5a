// The engine under node: startEngine() runs one engine (the WebAssembly
// build with threads where node has shared memory, the single-threaded one
// otherwise) and joins it to lines of text.
'use strict';

const fs = require('fs');
const path = require('path');
const { startQuorvane } = require('./engine/host.js');

const engineDir = path.join(__dirname, 'engine');
const bookFile = path.join(__dirname, 'quorbook.pgn');

function startEngine(options = {}) {
  const threads = options.threads !== undefined ? !!options.threads : typeof SharedArrayBuffer === 'function';
  const name = threads ? 'quorvane-threads' : 'quorvane';
  const protocolArgs = options.protocol === 'xboard' ? [] : ['--uci'];
  const args = options.args || protocolArgs;
  const listeners = new Set();
  const errorListeners = new Set();
  if (options.onLine) listeners.add(options.onLine);
  if (options.onErrorLine) errorListeners.add(options.onErrorLine);
  let exit;
  const exited = new Promise((resolve) => { exit = resolve; });
  const book = options.book === false || !fs.existsSync(bookFile) ? null : fs.readFileSync(bookFile);

  const host = startQuorvane(require(path.join(engineDir, name + '.js')), {
    args,
    book,
    suspending: !threads,
    // Given here, node's fetch is never asked for the file.
    wasmBinary: fs.readFileSync(path.join(engineDir, name + '.wasm')),
    onLine: (line) => { for (const f of listeners) f(line); },
    onErrorLine: (line) => {
      if (errorListeners.size === 0) process.stderr.write(line + '\n');
      for (const f of errorListeners) f(line);
    },
    onExit: (status) => exit(status),
    onFailure: (reason) => {
      for (const f of errorListeners.size ? errorListeners : [(l) => process.stderr.write(l + '\n')]) {
        f('quorvane: ' + reason);
      }
    },
  });

  return {
    threads,
    send: (line) => host.send(line),
    // Calls listener with each line the engine writes; returns a function
    // that removes it again.
    onLine(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    // The first line from now on that the test accepts (a string: the line
    // that equals it or begins with it and a blank; a RegExp; a function).
    nextLine(test) {
      const accepts = typeof test === 'function' ? test
        : test instanceof RegExp ? (l) => test.test(l)
          : (l) => l === test || l.startsWith(test + ' ');
      return new Promise((resolve) => {
        const off = this.onLine((line) => {
          if (!accepts(line)) return;
          off();
          resolve(line);
        });
      });
    },
    // No more input: the engine ends as at the end of its standard input.
    end: () => host.end(),
    // Resolves to the exit status once the engine has ended ("quit" or end()).
    exited,
  };
}

module.exports = { startEngine };
