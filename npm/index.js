// The engine under node: startEngine() runs one engine (the WebAssembly
// build with threads where node has shared memory, the single-threaded one
// otherwise) and joins it to lines of text; analyseGame() reviews a game
// with the engine's own "annotate --json".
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
  // The search, as the switch of the native command line; the UCI option
  // Search starts from it.
  const searchArgs = options.search !== undefined ? ['--search', String(options.search)] : [];
  const args = [...(options.args || protocolArgs), ...searchArgs];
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
    files: options.files,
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
    // The line if the engine has room for it now, else false (nothing sent).
    offer: (line) => host.offer(line),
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

// The command line of "annotate" for the options of analyseGame.
function annotateArgs(options) {
  const args = ['annotate', '--json'];
  if (options.depth !== undefined && options.movetime !== undefined) {
    throw new TypeError('analyseGame: give depth or movetime, not both');
  }
  if (options.depth !== undefined) args.push('--depth', String(options.depth));
  if (options.movetime !== undefined) args.push('--movetime', String(options.movetime));
  if (options.search !== undefined) args.push('--search', String(options.search));
  if (options.threads !== undefined && typeof options.threads === 'number') args.push('--threads', String(options.threads));
  if (options.hash !== undefined) args.push('--hash', String(options.hash));
  return args;
}

// Reviews the first game of the PGN text, as "quorvane annotate --json"
// does: resolves to { moves, final, summary, pgn } (see index.d.ts), or
// rejects with the reason the game or the options were refused.
function analyseGame(pgn, options = {}) {
  return new Promise((resolve, reject) => {
    let args;
    try {
      args = annotateArgs(options);
    } catch (err) {
      reject(err);
      return;
    }
    const name = '/game.pgn';
    const out = [];
    const errors = [];
    const engine = startEngine({
      threads: typeof options.threads === 'number' ? options.threads > 1 || undefined : undefined,
      args: [...args, name],
      book: false,
      files: { [name]: Buffer.from(String(pgn), 'utf8') },
      onLine: (line) => out.push(line),
      onErrorLine: (line) => {
        const progress = /^game (\d+), move (\d+)\/(\d+)$/.exec(line);
        if (!progress) errors.push(line.replace(`${name}: `, ''));
        else if (options.onProgress && progress[1] === '1') options.onProgress(Number(progress[2]), Number(progress[3]));
      },
    });
    engine.exited.then(() => {
      const first = out.find((l) => l.startsWith('{'));
      if (!first) {
        reject(new Error(errors.join('\n') || 'analyseGame: the text holds no game'));
        return;
      }
      const game = JSON.parse(first);
      if (!game.ok) {
        reject(new Error(`game ${game.game}, line ${game.line}: ${game.error}`));
        return;
      }
      resolve({ moves: game.moves, final: game.final, summary: game.summary, pgn: game.pgn });
    });
  });
}

module.exports = { startEngine, analyseGame };
