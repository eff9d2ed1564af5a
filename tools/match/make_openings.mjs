#!/usr/bin/env node
// Writes the openings file of the match tools (tools/openings.txt): the
// distinct move lines of the opening book (quorbook.pgn), turned from
// algebraic notation into coordinate moves by chess.js, one opening a line.
//
// Usage: node tools/match/make_openings.mjs [--book quorbook.pgn] [--out tools/openings.txt]
import { readFileSync, writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { Chess } from "chess.js";

const ROOT = fileURLToPath(new URL("../../", import.meta.url));
const { values } = parseArgs({ options: { book: { type: "string" }, out: { type: "string" } } });
const book = values.book ?? `${ROOT}quorbook.pgn`;
const out = values.out ?? `${ROOT}tools/openings.txt`;

const lines = [];
for (const text of readFileSync(book, "utf8").split("\n")) {
  if (text.startsWith("1.") && text.trimEnd().endsWith("*") && !lines.includes(text)) lines.push(text);
}
const openings = [];
for (const text of lines) {
  const chess = new Chess();
  for (const san of text.replace(/\d+\./g, " ").trim().split(/\s+/).slice(0, -1)) {
    try {
      chess.move(san);
    } catch {
      console.log(`cannot read ${san} in: ${text.trim()}`);
      process.exit(1);
    }
  }
  openings.push(chess.history({ verbose: true }).map((m) => m.lan).join(" "));
}
writeFileSync(out, ["# Openings for the match tools, one per line in coordinate moves: the",
  "# distinct lines of quorbook.pgn, made by tools/match/make_openings.mjs.", ...openings].join("\n") + "\n");
console.log(`${openings.length} openings in ${out}`);
