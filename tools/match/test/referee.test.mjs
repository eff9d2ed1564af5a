// Whole games between scripted engines (fake_engine.mjs): each end the
// referee must see, each fault it must forfeit and on whom, and the PGN it
// writes, read back by chess.js.
import { test } from "node:test";
import assert from "node:assert/strict";
import { Chess } from "chess.js";
import { UciEngine } from "../lib/engine.mjs";
import { playGame, ruleResult, parseTimeControl } from "../lib/game.mjs";
import { fakeCommand } from "./fake.mjs";

async function game(whiteSteps, blackSteps, { opening = [], limits = { kind: "nodes", nodes: 1 }, hangMs, adjudication, maxPlies } = {}) {
  const white = new UciEngine({ command: fakeCommand(whiteSteps), name: "White" });
  const black = new UciEngine({ command: fakeCommand(blackSteps), name: "Black" });
  await Promise.all([white.start(), black.start()]);
  try {
    const g = await playGame({ white, black, opening, limits, hangMs, adjudication, maxPlies, marginMs: 0 });
    // Each engine's "go" lines, which the scripted engine copies to its standard error.
    return { ...g, goes: { w: white.stderrTail.trim().split("\n"), b: black.stderrTail.trim().split("\n") } };
  } finally {
    await Promise.all([white.quit(), black.quit()]);
  }
}

const words = (text) => text.split(" ");
const clock = parseTimeControl("0.2+0");
const clock4 = parseTimeControl("0.4+0");

// name, white's steps, black's steps, options, result, reason (a pattern), fault
const CASES = [
  ["fool's mate", words("f2f3 g2g4"), words("e7e5 d8h4"), {}, "0-1", /^black mates$/, null],
  ["stalemate", words("e2e3 d1h5 h5a5 h2h4 a5c7 c7d7 d7b7 b7b8 b8c8 c8e6"),
    words("a7a5 a8a6 h7h5 a6h6 f7f6 e8f7 d8d3 d3h7 f7g6"), {}, "1/2-1/2", /^stalemate$/, null],
  ["threefold repetition", words("g1f3 f3g1 g1f3 f3g1"), words("g8f6 f6g8 g8f6 f6g8"), {}, "1/2-1/2",
    /^threefold repetition$/, null],
  ["mate after an opening", [], ["d8h4"], { opening: words("f2f3 e7e5 g2g4") }, "0-1", /^black mates$/, null],
  ["an illegal move", ["e2e5"], [], {}, "0-1", /White plays an illegal move: "e2e5"/, ["w", "illegal"]],
  ["a promotion letter on a pawn push", ["e2e4q"], [], {}, "0-1", /illegal move: "e2e4q"/, ["w", "illegal"]],
  ["no move in a live position", [], ["none"], {}, "1-0", /illegal move: "\(none\)"/, ["b", "illegal"]],
  ["a crash", ["e2e4"], ["crash"], {}, "1-0", /Black crashed \(exited with status 3\)/, ["b", "crash"]],
  ["no move on the clock", ["silent"], [], { limits: clock }, "0-1", /White loses on time .* for 200 ms/, ["w", "time"]],
  ["no move without a clock", ["e2e4"], ["silent"], { hangMs: 300 }, "1-0", /Black hung/, ["b", "crash"]],
  // Both engines' scores, for themselves, agreeing on the last 4 plies.
  ["adjudicated won", words("e2e4:950 d2d4:950 g1f3:950 b1c3:950"), words("e7e5:-950 d7d6:-950 g8f6:-950 b8c6:-950"),
    { adjudication: { wonCp: 900, levelCp: 10, agreePlies: 4, levelFromPly: 99 } }, "1-0", /^adjudicated: won$/, null],
  ["adjudicated level", words("e2e4:5 d2d4:-5 g1f3:0 b1c3:10"), words("e7e5:0 d7d6:5 g8f6:-10 b8c6:0"),
    { adjudication: { wonCp: 900, levelCp: 10, agreePlies: 4, levelFromPly: 6 } }, "1/2-1/2", /^adjudicated: level$/, null],
  ["no adjudication while they disagree", words("e2e4:950 d2d4:950 g1f3:950 b1c3:950"), words("e7e5:0 d7d6:0 g8f6:0 b8c6:0"),
    { adjudication: { wonCp: 900, levelCp: 10, agreePlies: 4, levelFromPly: 0 }, maxPlies: 10 }, "1/2-1/2", /^adjudicated: 10 plies$/, null],
  // 150 ms a move from 400: the clock runs out by the third move.
  ["a clock used up", Array(4).fill("sleep:150"), [], { limits: clock4 }, "0-1", /White loses on time/, ["w", "time"]],
];

for (const [name, whiteSteps, blackSteps, options, result, reason, fault] of CASES) {
  test(`referee: ${name}`, async () => {
    const g = await game(whiteSteps, blackSteps, options);
    assert.equal(g.result, result, g.reason);
    assert.match(g.reason, reason);
    assert.deepEqual(g.fault && [g.fault.colour, g.fault.kind], fault);
    const replay = new Chess();
    replay.loadPgn(g.pgn);
    assert.equal(replay.getHeaders().Result, result);
    assert.equal(replay.getHeaders().Termination, fault ? (fault[1] === "time" ? "time forfeit" : "rules infraction")
      : g.reason.startsWith("adjudicated") ? "adjudication" : "normal");
    assert.equal(replay.history().length, g.plies, "the PGN has every move played");
    assert.ok(g.pgn.trimEnd().endsWith(result), "the movetext ends with the result");
  });
}

test("the go commands of each limit", async () => {
  const limits = [
    [parseTimeControl("2+5"), "go wtime 2000 btime 2000 winc 5000 binc 5000"],
    [{ kind: "nodes", nodes: 1234 }, "go nodes 1234"],
    [{ kind: "depth", depth: 7 }, "go depth 7"],
    [{ kind: "movetime", movetimeMs: 250 }, "go movetime 250"],
  ];
  for (const [limit, first] of limits) {
    const g = await game(words("f2f3 g2g4"), words("e7e5 d8h4"), { limits: limit });
    assert.equal(g.goes.w[0], first);
    if (limit.kind !== "clock") {
      assert.deepEqual(g.goes.w, [first, first]);
    } else {
      // In ms: white's clock after its move has the increment, less the
      // little its move took (under 2 s even on a loaded machine).
      const [, wtime, btime] = /^go wtime (\d+) btime (\d+) winc 5000 binc 5000$/.exec(g.goes.w[1]);
      assert.ok(Number(wtime) <= 7000 && Number(wtime) > 5000, g.goes.w[1]);
      assert.ok(Number(btime) <= 7000 && Number(btime) > 5000, g.goes.w[1]);
      const [, wtimeBefore] = /^go wtime (\d+) btime 2000 winc 5000 binc 5000$/.exec(g.goes.b[0]);
      assert.ok(Number(wtimeBefore) <= 7000 && Number(wtimeBefore) > 5000, g.goes.b[0]);
    }
  }
});

test("the ends chess.js sees in a position, named", () => {
  const cases = [
    ["rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", "0-1", "black mates"],
    ["7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "1/2-1/2", "stalemate"],
    ["8/8/4k3/8/8/3NK3/8/8 w - - 0 1", "1/2-1/2", "insufficient material"],
    ["8/8/4k3/8/8/3RK3/8/8 w - - 100 80", "1/2-1/2", "fifty-move rule"],
    ["8/8/4k3/8/8/3RK3/8/8 w - - 99 80", null, null],
  ];
  for (const [fen, result, reason] of cases) {
    const end = ruleResult(new Chess(fen));
    assert.deepEqual(end && [end.result, end.reason], result && [result, reason], fen);
  }
});

test("time controls", () => {
  assert.deepEqual(parseTimeControl("10+0.1"), { kind: "clock", baseMs: 10000, incMs: 100 });
  assert.deepEqual(parseTimeControl("60"), { kind: "clock", baseMs: 60000, incMs: 0 });
  for (const bad of ["", "0+1", "10+", "+0.1", "1:30", "-5+1", "ten"]) assert.throws(() => parseTimeControl(bad), /time control/, bad);
});
