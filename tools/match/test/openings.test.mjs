// The openings reader on the repository's two files and on the faults a
// hand-edited file can have, and the command-line splitter of the engines.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { parseOpenings, readOpenings } from "../lib/openings.mjs";
import { splitWords } from "../lib/engine.mjs";

const tools = (name) => fileURLToPath(new URL(`../../${name}`, import.meta.url));

test("the repository's openings files read as the Python tools read them", () => {
  for (const name of ["openings.txt", "heldout_openings.txt"]) {
    // uci_match.read_openings: the words before "#" of each non-empty line
    const expected = readFileSync(tools(name), "utf8").split("\n")
      .map((l) => l.split("#")[0].split(/\s+/).filter(Boolean)).filter((l) => l.length);
    assert.deepEqual(readOpenings(tools(name)), expected, name);
  }
  assert.deepEqual(readOpenings(tools("heldout_openings.txt"))[0], "g2g3 g8f6 d2d4 d7d5 c2c3 e7e6 f1g2 f8e7".split(" "));
});

test("comments, blank lines, CRLF and a promotion", () => {
  const text = "# header\r\n\r\n  e2e4 e7e5   # trailing comment\r\n" +
    "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 g8f6 b7a8q\n";
  assert.deepEqual(parseOpenings(text), [["e2e4", "e7e5"], "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 g8f6 b7a8q".split(" ")]);
});

test("a bad opening is refused with its line", () => {
  const cases = [
    ["e2e4\ne2e5 e7e5\n", /x:2: "e2e5" is not a legal move/],
    ["e2e4 e7e5 e1e2 e8e7 e2e3q\n", /x:1: "e2e3q"/], // a promotion letter on a king move
    ["a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 g8f6 b7a8\n", /"b7a8" is not a legal move/], // promotion without its piece
    ["E2E4\n", /"E2E4"/],
    ["f2f3 e7e5 g2g4 d8h4\n", /x:1: the game is already over/],
    ["# nothing\n\n", /x: no openings/],
  ];
  for (const [text, message] of cases) assert.throws(() => parseOpenings(text, "x"), message, text);
  assert.throws(() => readOpenings("/nonexistent/openings.txt"), /no such file/);
});

test("engine command lines split as a shell splits them", () => {
  const cases = [
    ["build/release/quorvane --uci", ["build/release/quorvane", "--uci"]],
    ["  /usr/games/stockfish  ", ["/usr/games/stockfish"]],
    [`"my engines/e 1" --opt 'a b' x\\ y`, ["my engines/e 1", "--opt", "a b", "x y"]],
    [`e "" ''`, ["e", "", ""]],
    [`e "say \\"hi\\"" 'it\\s'`, ["e", 'say "hi"', "it\\s"]],
  ];
  for (const [text, words] of cases) assert.deepEqual(splitWords(text), words, text);
  assert.throws(() => splitWords(`e "open`), /unclosed "/);
  assert.throws(() => splitWords("   "), /empty engine command/);
});
