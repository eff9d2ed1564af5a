#!/usr/bin/env node
// quorvane under node: UCI on standard input and output, as the native
// `quorvane --uci` speaks it. Arguments go on to the engine
// (quorvane --threads 4, quorvane --hash 128); `quorvane bench [DEPTH]` and
// --version are the engine's own command lines, also after --threads N and
// --hash MB, which the engine takes from anywhere; --help is this command's.
'use strict';

const readline = require('readline');
const { startEngine } = require('..');

const usage = `Usage: npx quorvane [--threads N] [--hash MB] [--elo N]
       npx quorvane [--threads N] [--hash MB] bench [DEPTH]
       npx quorvane --help | --version

The Quorvane chess engine in WebAssembly under node. It speaks UCI on
standard input and output, as the native quorvane --uci does, so any UCI
front end can start it; it ends on "quit" or at the end of its input.

  bench [DEPTH]   search the bench positions to DEPTH (default 10) with one
                  thread and the default hash, print the node total and the
                  speed, and exit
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
const own = first === 'bench' || first === '--version';
const engine = startEngine({
  args: own ? given : ['--uci', ...given],
  onLine: (line) => process.stdout.write(line + '\n'),
  onErrorLine: (line) => process.stderr.write(line + '\n'),
});
const input = readline.createInterface({ input: process.stdin, terminal: false });
input.on('line', (line) => engine.send(line));
input.on('close', () => engine.end());
engine.exited.then((status) => process.exit(status));
