#!/usr/bin/env node
// One game between two UCI engines for the Python match tools
// (tools/uci_match.py), refereed as sprt.mjs referees its games. Its one
// argument is a JSON object:
//   { "white": ENGINE, "black": ENGINE, "opening": ["e2e4", ...],
//     "tcMs": 60000, "incMs": 600, "marginMs": 100, "maxPlies": 500,
//     "adjudication": { "wonCp": 900, "levelCp": 10, "agreePlies": 8, "levelFromPly": 200 } }
// with ENGINE { "command": "...", "options": [["Name", "value"], ...], "cwd": "..." | null }.
// It prints one JSON line: { "result", "reason", "moves", "fault" } (result
// "*" when an engine did not start, with the reason).
import { UciEngine } from "./lib/engine.mjs";
import { playGame } from "./lib/game.mjs";
import { playCoordinateMove } from "./lib/openings.mjs";
import { Chess } from "chess.js";

async function main() {
  const job = JSON.parse(process.argv[2]);
  const chess = new Chess();
  for (const m of job.opening) {
    if (!playCoordinateMove(chess, m)) throw new Error(`the opening's move "${m}" is not legal`);
  }
  const engines = [job.white, job.black].map((e) => new UciEngine({ command: e.command, options: e.options, cwd: e.cwd }));
  try {
    await Promise.all(engines.map((e) => e.start()));
    const g = await playGame({
      white: engines[0], black: engines[1], opening: job.opening, marginMs: job.marginMs, maxPlies: job.maxPlies,
      adjudication: job.adjudication, limits: { kind: "clock", baseMs: job.tcMs, incMs: job.incMs },
    });
    return { result: g.result, reason: g.reason, moves: g.moves, fault: g.fault };
  } finally {
    await Promise.all(engines.map((e) => e.quit()));
  }
}

main().then(
  (record) => console.log(JSON.stringify(record)),
  (err) => console.log(JSON.stringify({ result: "*", reason: `runner error: ${err.message}`, moves: [], fault: null })),
);
