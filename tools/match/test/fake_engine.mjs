// A scripted UCI engine for the runner's tests. Its arguments are what it
// answers to each "go", in turn: a move text (played as it is, legal or
// not), "first" (the first legal move in coordinate order), "crash" (exits
// with status 3), "silent" (never answers), "none" ("bestmove (none)"),
// "sleep:MS" (the first legal move after MS milliseconds), "MOVE:CP" (MOVE
// with a score of CP centipawns for itself). It copies each
// "go" line to its standard error, and exits with status 5 on a position
// with a move that is not legal.
// Once they run out it plays "first". A first argument "no-uciok" makes
// it leave during the handshake, before "uciok".
import { createInterface } from "node:readline";
import { Chess } from "chess.js";
import { playCoordinateMove } from "../lib/openings.mjs";

const script = process.argv.slice(2);
if (script[0] === "no-uciok") {
  console.log("id name Fake");
} else {
  let chess = new Chess();
  createInterface({ input: process.stdin }).on("line", (line) => {
    const words = line.trim().split(/\s+/);
    if (words[0] === "uci") console.log("id name Fake\nuciok");
    else if (words[0] === "isready") console.log("readyok");
    else if (words[0] === "quit") process.exit(0);
    else if (words[0] === "position") {
      chess = new Chess();
      for (const m of words.slice(words.indexOf("moves") + 1 || words.length)) {
        if (!playCoordinateMove(chess, m)) process.exit(5); // the runner passed on a move it should not have
      }
    } else if (words[0] === "go") {
      process.stderr.write(line.trim() + "\n");
      const step = script.shift() ?? "first";
      if (step.startsWith("sleep:")) {
        const legal = chess.moves({ verbose: true }).map((m) => m.lan).sort();
        setTimeout(() => console.log(`bestmove ${legal[0]}`), Number(step.slice(6)));
        return;
      }
      if (step === "crash") process.exit(3);
      if (step === "silent") return;
      if (step === "none") console.log("bestmove (none)");
      else if (step === "first") {
        const legal = chess.moves({ verbose: true }).map((m) => m.lan).sort();
        console.log(`info depth 1 score cp 0\nbestmove ${legal[0]}`);
      } else if (/^\w+:-?\d+$/.test(step)) {
        const [move, cp] = step.split(":");
        console.log(`info depth 5 score cp ${cp}\nbestmove ${move}`);
      } else console.log(`info depth 3 score mate 1\nbestmove ${step}`);
    }
  });
}
