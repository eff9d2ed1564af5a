// A scripted xboard engine for the runner's tests: it announces the
// features usermove, ping, san and myname, exits with status 4 on a move
// sent without "usermove" or not legal, and copies every line it is sent
// to its standard error. Its arguments are what it answers to each "go":
// "first" (the first legal move in coordinates), "castle" ("O-O" where
// legal, else as "first"), "san" (the first legal move in SAN), "resign",
// "claim" ("1/2-1/2 {draw}"); once they run out it plays "first".
import { createInterface } from "node:readline";
import { Chess } from "chess.js";
import { playCoordinateMove } from "../lib/openings.mjs";

const script = process.argv.slice(2);
let chess = new Chess();
let force = false;

function play() {
  const step = script.shift() ?? "first";
  const legal = chess.moves({ verbose: true }).sort((a, b) => (a.lan < b.lan ? -1 : 1));
  if (step === "resign") return console.log("resign");
  if (step === "claim") return console.log("1/2-1/2 {draw}");
  const castle = legal.find((m) => m.san === "O-O");
  const move = step === "castle" && castle ? castle : legal[0];
  chess.move(move.san);
  console.log(`1 0 1 10 ${move.san}\nmove ${step === "castle" && castle ? "O-O" : step === "san" ? move.san : move.lan}`);
}

createInterface({ input: process.stdin }).on("line", (raw) => {
  const line = raw.trim();
  process.stderr.write(line + "\n");
  const [word, arg] = line.split(/\s+/);
  if (word === "protover") console.log('feature usermove=1 ping=1 san=1 myname="FakeX"\nfeature done=1');
  else if (word === "ping") console.log(`pong ${arg}`);
  else if (word === "new") chess = new Chess();
  else if (word === "force") force = true;
  else if (word === "go") {
    force = false;
    play();
  } else if (word === "usermove") {
    if (!playCoordinateMove(chess, arg)) process.exit(4);
    if (!force) play();
  } else if (word === "quit") process.exit(0);
  else if (/^[a-h][1-8][a-h][1-8]/.test(word)) process.exit(4);
});
