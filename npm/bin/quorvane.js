#!/usr/bin/env node
// quorvane under node: UCI on standard input and output, as the native
// `quorvane --uci` speaks it. Arguments go on to the engine
// (quorvane --threads 4, quorvane --hash 128); `quorvane bench [DEPTH]`,
// --help and --version are the engine's own command lines.
'use strict';

const readline = require('readline');
const { startEngine } = require('..');

const given = process.argv.slice(2);
const own = given[0] === 'bench' || given[0] === '--help' || given[0] === '--version';
const engine = startEngine({
  args: own ? given : ['--uci', ...given],
  onLine: (line) => process.stdout.write(line + '\n'),
  onErrorLine: (line) => process.stderr.write(line + '\n'),
});
const input = readline.createInterface({ input: process.stdin, terminal: false });
input.on('line', (line) => engine.send(line));
input.on('close', () => engine.end());
engine.exited.then((status) => process.exit(status));
