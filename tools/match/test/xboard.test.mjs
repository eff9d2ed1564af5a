// The xboard side of the runner: the handshake, what it sends a scripted
// xboard engine (fake_xboard.mjs) and how it reads castling, SAN,
// resignations and claims, against a scripted UCI opponent that fails on
// any move it is passed in other than coordinates.
import { test } from "node:test";
import assert from "node:assert/strict";
import { Chess } from "chess.js";
import { UciEngine } from "../lib/engine.mjs";
import { XboardEngine, parseFeatures } from "../lib/xboard.mjs";
import { playGame, parseTimeControl } from "../lib/game.mjs";
import { fakeCommand, fakeXboardCommand } from "./fake.mjs";

const words = (text) => text.split(" ");
const ITALIAN = words("e2e4 e7e5 g1f3 b8c6 f1c4 g8f6");

async function game(xboardSteps, { opening = ITALIAN, limits = parseTimeControl("2+0"), maxPlies = 10 } = {}) {
  const white = new XboardEngine({ command: fakeXboardCommand(xboardSteps), protocol: "xboard" });
  const black = new UciEngine({ command: fakeCommand([]), name: "Black" });
  await Promise.all([white.start(), black.start()]);
  try {
    const g = await playGame({ white, black, opening, limits, maxPlies, marginMs: 1000 });
    return { ...g, sent: white.stderrTail.trim().split("\n"), name: white.name };
  } finally {
    await Promise.all([white.quit(), black.quit()]);
  }
}

// name, the xboard engine's steps, result, reason, fault kind
const CASES = [
  ["castling as O-O", ["castle"], "1/2-1/2", /^adjudicated: 10 plies$/, null],
  ["a move in SAN", ["san", "san"], "1/2-1/2", /^adjudicated: 10 plies$/, null],
  ["a resignation", ["first", "resign"], "0-1", /^white resigns$/, null],
  ["a false claim", ["claim"], "0-1", /FakeX claims "1\/2-1\/2 \{draw\}" in a game that goes on/, "illegal"],
];

for (const [name, steps, result, reason, fault] of CASES) {
  test(`xboard: ${name}`, async () => {
    const g = await game(steps);
    assert.equal(g.result, result, g.reason);
    assert.match(g.reason, reason);
    assert.equal(g.fault?.kind ?? null, fault);
    const replay = new Chess();
    replay.loadPgn(g.pgn);
    assert.equal(replay.history().length, g.plies);
    if (name === "castling as O-O") assert.equal(replay.history()[6], "O-O");
  });
}

test("xboard: what the engine is sent", async () => {
  const g = await game([], { opening: ["e2e4"], maxPlies: 4 });
  assert.equal(g.name, "FakeX");
  const sent = g.sent;
  for (const line of ["xboard", "protover 2", "accepted usermove", "accepted ping", "rejected san", "accepted myname",
    "new", "force", "easy", "post", "level 0 0:02 0"]) {
    assert.ok(sent.includes(line), `sent "${line}": ${sent.join(" | ")}`);
  }
  // Black's first move comes after "usermove e2e4"; white then gets black's reply and its clocks in centiseconds.
  const go = sent.indexOf("go");
  assert.ok(sent.indexOf("usermove e2e4") < go && sent.indexOf("usermove e2e4") > 0);
  assert.equal(sent[go - 2], "time 200");
  assert.match(sent[go - 1], /^otim (1\d\d|200)$/);
  assert.ok(!sent.some((l) => /^[a-h][1-8][a-h][1-8]/.test(l)), "every move as usermove");
  assert.ok(/^ping \d+$/.test(sent[sent.indexOf("level 0 0:02 0") + 1]), "a ping ends the new game's commands");
});

test("xboard level commands", async () => {
  for (const [limits, level] of [
    [parseTimeControl("90+0.5"), "level 0 1:30 0.5"],
    [parseTimeControl("2.5+0"), "level 0 0:2.5 0"],
    [{ kind: "movetime", movetimeMs: 2000 }, "st 2"],
    [{ kind: "depth", depth: 5 }, "sd 5"],
  ]) {
    const g = await game([], { opening: ["e2e4"], limits, maxPlies: 2 });
    assert.ok(g.sent.includes(level), `${level}: ${g.sent.join(" | ")}`);
  }
});

test("feature lists", () => {
  assert.deepEqual(parseFeatures('myname="Fairy-Max 5.0b" ping=1 done=0'), [["myname", "Fairy-Max 5.0b"], ["ping", "1"], ["done", "0"]]);
  assert.deepEqual(parseFeatures('option="Resign Threshold -spin 800 200 1200" setboard=0'),
    [["option", "Resign Threshold -spin 800 200 1200"], ["setboard", "0"]]);
});
