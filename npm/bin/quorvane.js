#!/usr/bin/env node
// quorvane under node: UCI on standard input and output, as the native
// `quorvane --uci` speaks it. Arguments go on to the engine
// (quorvane --threads 4, quorvane --hash 128); `quorvane bench [DEPTH]` and
// --version are the engine's own command lines, also after --threads N and
// --hash MB, which the engine takes from anywhere; --help is this command's.
// `quorvane annotate [...] [FILE.pgn ...]` is the engine's annotate: the
// files are handed to it under the names given, standard input is fed to it
// as it can take it.
'use strict';

const fs = require('fs');
const path = require('path');
const readline = require('readline');
const { startEngine } = require('..');

const usage = `Usage: npx quorvane [--threads N] [--hash MB] [--elo N]
       npx quorvane [--threads N] [--hash MB] bench [DEPTH]
       npx quorvane annotate [--movetime MS | --depth N] [--search classic]
                [--json] [--threads N] [--hash MB] [FILE.pgn ...]
       npx quorvane --help | --version

The Quorvane chess engine in WebAssembly under node. It speaks UCI on
standard input and output, as the native quorvane --uci does, so any UCI
front end can start it; it ends on "quit" or at the end of its input.

  bench [DEPTH]   search the bench positions to DEPTH (default 10) with one
                  thread and the default hash, print the node total and the
                  speed, and exit
  annotate        review every game of the files (standard input without one)
                  and write each as annotated PGN, as the native
                  quorvane annotate does (--movetime MS, default 1000, or
                  --depth N per position; --json: a line of JSON per game)
  --threads N     search with N threads (the UCI option Threads starts there)
  --hash MB       hash tables of MB megabytes together (the UCI option Hash
                  starts there)
  --elo N         play at a level of about N Elo instead of full strength
  --help          print this text and exit
  --version       print the version and exit

Opening book: the quorbook.pgn that comes with the package.
`;

// The word the engine reads first, once it has taken out the switches it
// takes from anywhere with their values.
function firstWord(args) {
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--threads' || args[i] === '--hash') i++;
    else return args[i];
  }
  return undefined;
}

const given = process.argv.slice(2);
const first = firstWord(given);
if (first === '--help') {
  process.stdout.write(usage);
  process.exit(0);
}
// The PGN files of an annotate command line, read here so that the engine
// finds them under the same names; true in `stdin` when it reads standard
// input (no file, or "-").
function annotateFiles(args) {
  const files = {};
  let named = 0;
  let stdin = false;
  const valued = new Set(['--threads', '--hash', '--movetime', '--depth', '--search']);
  for (let i = args.indexOf('annotate') + 1; i < args.length; i++) {
    if (valued.has(args[i])) i++;
    else if (args[i] === '-') { named++; stdin = true; }
    else if (!args[i].startsWith('--')) {
      named++;
      // A file that cannot be read is left out: the engine then says so.
      try { files[path.posix.resolve('/', args[i])] = fs.readFileSync(args[i]); } catch (e) { /* reported */ }
    }
  }
  return { files, stdin: stdin || named === 0 };
}

const own = first === 'bench' || first === '--version' || first === 'annotate';
const annotate = first === 'annotate' ? annotateFiles(given) : null;
const engine = startEngine({
  args: own ? given : ['--uci', ...given],
  files: annotate ? annotate.files : undefined,
  book: !annotate,
  onLine: (line) => process.stdout.write(line + '\n'),
  onErrorLine: (line) => process.stderr.write(line + '\n'),
});
engine.exited.then((status) => process.exit(status));
if (annotate && !annotate.stdin) {
  engine.end();
} else {
  const input = readline.createInterface({ input: process.stdin, terminal: false });
  // Games can come faster than the engine reviews them: lines wait here
  // while its input queue is full, and the reading pauses meanwhile.
  const waiting = [];
  let closed = false;
  let timer = null;
  const pump = () => {
    timer = null;
    while (waiting.length && engine.offer(waiting[0])) waiting.shift();
    if (waiting.length) {
      timer = setTimeout(pump, 20);
      return;
    }
    input.resume();
    if (closed) engine.end();
  };
  input.on('line', (line) => {
    waiting.push(line);
    if (waiting.length > 1000) input.pause();
    if (!timer) pump();
  });
  input.on('close', () => {
    closed = true;
    if (!timer) pump();
  });
}
