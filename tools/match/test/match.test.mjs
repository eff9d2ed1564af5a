// The runner as people run it: real matches at fixed nodes between two
// Quorvane instances (QUORVANE_ENGINE, else build/release/quorvane), the
// test's stop at either bound, and its refusals.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { Chess } from "chess.js";
import { fakeCommand } from "./fake.mjs";

const ROOT = fileURLToPath(new URL("../../../", import.meta.url));
const RUNNER = fileURLToPath(new URL("../sprt.mjs", import.meta.url));
const ENGINE = process.env.QUORVANE_ENGINE || join(ROOT, "build/release/quorvane");
const QUORVANE = [`${JSON.stringify(ENGINE)} --uci`, "OwnBook=false"];

function run(args, { onLine } = {}) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, [RUNNER, ...args], { cwd: ROOT });
    let stdout = "";
    let stderr = "";
    child.stdout.on("data", (d) => {
      stdout += d;
      onLine?.(stdout, child);
    });
    child.stderr.on("data", (d) => { stderr += d; });
    child.on("close", (status) => resolve({ status, stdout, stderr }));
  });
}

const engineArgs = (role, [command, ...options]) => [`--${role}`, command, ...options.flatMap((o) => [`--${role}-opt`, o])];

// Each game of a PGN file as [Round, Result, the moves].
function pgnGames(path) {
  return readFileSync(path, "utf8").split(/\n\n(?=\[Event )/).filter((t) => t.trim()).map((text) => {
    const chess = new Chess();
    chess.loadPgn(text);
    const h = chess.getHeaders();
    return [Number(h.Round), h.Result, chess.history().join(" ")];
  }).sort((a, b) => a[0] - b[0]);
}

test("the engine under test exists", () => {
  assert.ok(existsSync(ENGINE), `${ENGINE} is missing: build it (make build) or set QUORVANE_ENGINE`);
});

test("a match at fixed nodes plays the same games at any concurrency", async () => {
  const dir = mkdtempSync(join(tmpdir(), "quorvane-sprt-"));
  const outcomes = [];
  for (const concurrency of [1, 2]) {
    const out = join(dir, `c${concurrency}`);
    const r = await run([...engineArgs("first", QUORVANE), ...engineArgs("second", QUORVANE), "--nodes", "3000",
      "--games", "4", "--fixed-games", "--restart", "--concurrency", String(concurrency),
      "--openings", join(ROOT, "tools/heldout_openings.txt"), "--pgn", `${out}.pgn`, "--json", `${out}.json`]);
    assert.equal(r.status, 0, r.stdout + r.stderr);
    assert.match(r.stdout, /^games 4: W-D-L \d+-\d+-\d+ for the first/m);
    assert.match(r.stdout, /^LLR -?\d+\.\d\d \(-2\.94, 2\.94\): inconclusive$/m);
    assert.match(r.stdout, /^faults: losses on time 0 \(first 0, second 0\), illegal moves 0 \(first 0, second 0\), crashes 0 \(first 0, second 0\)$/m);
    assert.equal(r.stdout.match(/^\[ *\d+\.\d s\] game \d \(opening [12], first (white|black)\)/gm).length, 4);
    const summary = JSON.parse(readFileSync(`${out}.json`, "utf8"));
    assert.equal(summary.games, 4);
    assert.deepEqual(summary.faults, { first: { time: 0, illegal: 0, crash: 0 }, second: { time: 0, illegal: 0, crash: 0 } });
    const games = pgnGames(`${out}.pgn`);
    assert.deepEqual(games.map((g) => [g[0], g[1]]), summary.records.map((g) => [g.index + 1, g.result]));
    for (const [round, , moves] of games) {
      const opening = readFileSync(join(ROOT, "tools/heldout_openings.txt"), "utf8").split("\n")
        .filter((l) => l.split("#")[0].trim())[(round - 1) >> 1].split("#")[0].trim().split(/\s+/);
      const chess = new Chess();
      for (const m of opening) chess.move({ from: m.slice(0, 2), to: m.slice(2, 4) });
      assert.ok(moves.startsWith(chess.history().join(" ")), `game ${round} starts with its opening`);
    }
    outcomes.push({ records: summary.records.map(({ index, result, reason, plies, firstWhite }) => ({ index, result, reason, plies, firstWhite })), games });
  }
  assert.deepEqual(outcomes[1], outcomes[0]);
});

test("Quorvane in xboard mode plays Quorvane in UCI mode", async () => {
  const dir = mkdtempSync(join(tmpdir(), "quorvane-sprt-"));
  const r = await run([...engineArgs("first", QUORVANE), "--second", JSON.stringify(ENGINE), "--second-protocol", "xboard",
    "--second-dir", dir, "--second-name", 'xboard "side"', "--depth", "3", "--games", "2", "--concurrency", "2",
    "--pgn", join(dir, "g.pgn")]);
  assert.equal(r.status, 0, r.stdout + r.stderr);
  assert.match(r.stdout, /^first: Quorvane [\d.]+, second: xboard "side"$/m);
  assert.match(r.stdout, /^games 2: /m);
  assert.match(r.stdout, /^faults: losses on time 0 .*, illegal moves 0 .*, crashes 0 /m);
  const games = pgnGames(join(dir, "g.pgn")); // its quotes kept out of the tag values
  assert.equal(games.length, 2);
  for (const [, result, moves] of games) {
    assert.ok(["1-0", "0-1", "1/2-1/2"].includes(result));
    assert.ok(moves.split(" ").length > 8, "the game goes past its opening");
  }
});

// One engine's every move is illegal, so the other wins every game. Under
// a mean score s the likeliest distribution of pairs that are all won puts
// s on "won" and the rest on "lost", so each won pair adds
// log(s1 / s0) = log(0.7597 / 0.5) = 0.4184 to the LLR of [0, 200], and
// each lost one log((1 - s1) / (1 - s0)) = -0.7329: +200 is accepted after
// 8 won pairs (7 give 2.929, short of 2.944), 0 after 5 lost ones (4: -2.932).
const FORFEITER = [fakeCommand(Array(40).fill("a1a1"))];
for (const [name, first, second, verdict, faulty, pairs] of [
  ["H1", QUORVANE, FORFEITER, "H1 accepted", "second", 8],
  ["H0", FORFEITER, QUORVANE, "H0 accepted", "first", 5],
]) {
  test(`the test stops when it accepts ${name}`, async () => {
    const json = join(mkdtempSync(join(tmpdir(), "quorvane-sprt-")), "s.json");
    const r = await run([...engineArgs("first", first), ...engineArgs("second", second), "--nodes", "2000",
      "--elo0", "0", "--elo1", "200", "--games", "200", "--concurrency", "4", "--json", json]);
    assert.equal(r.status, 0, r.stdout + r.stderr);
    assert.match(r.stdout, new RegExp(`^LLR -?\\d+\\.\\d\\d \\(-2\\.94, 2\\.94\\): ${verdict}$`, "m"));
    const s = JSON.parse(readFileSync(json, "utf8"));
    assert.deepEqual(s.pentanomial, name === "H1" ? [0, 0, 0, 0, pairs] : [pairs, 0, 0, 0, 0]);
    assert.ok(s.games >= 2 * pairs && s.games < 2 * pairs + 4, `stopped after ${s.games} games`);
    assert.equal(s.error, null);
    assert.equal(s.faults[faulty].illegal, s.games);
    assert.equal(s.stopped, "sprt");
  });
}

test("Ctrl-C ends the match with its summary", async () => {
  const json = join(mkdtempSync(join(tmpdir(), "quorvane-sprt-")), "s.json");
  let sent = false;
  const r = await run([...engineArgs("first", QUORVANE), ...engineArgs("second", QUORVANE), "--nodes", "3000",
    "--games", "10000", "--concurrency", "2", "--json", json], {
    onLine: (out, child) => {
      if (!sent && /\] game \d+/.test(out)) {
        sent = true;
        child.kill("SIGINT");
      }
    },
  });
  assert.equal(r.status, 0, r.stdout + r.stderr);
  assert.match(r.stdout, /: inconclusive \(interrupted\)$/m);
  const s = JSON.parse(readFileSync(json, "utf8"));
  assert.equal(s.stopped, "interrupt");
  assert.ok(s.games >= 1 && s.games < 100);
});

test("play_game.mjs, the Python tools' referee: one game, one JSON line", async () => {
  const PLAY_GAME = fileURLToPath(new URL("../play_game.mjs", import.meta.url));
  const job = (white, black) => JSON.stringify({
    white: { command: white, options: [], cwd: null }, black: { command: black, options: [["Hash", "1"]], cwd: null },
    opening: ["f2f3"], tcMs: 2000, incMs: 0, marginMs: 100, maxPlies: 500,
    adjudication: { wonCp: 900, levelCp: 10, agreePlies: 8, levelFromPly: 200 },
  });
  const play = (arg) => new Promise((resolve) => {
    const child = spawn(process.execPath, [PLAY_GAME, arg]);
    let out = "";
    child.stdout.on("data", (d) => { out += d; });
    child.on("close", () => resolve(JSON.parse(out.trim().split("\n").pop())));
  });
  assert.deepEqual(await play(job(fakeCommand(["g2g4"]), fakeCommand(["e7e5", "d8h4"]))),
    { result: "0-1", reason: "black mates", moves: ["f2f3", "e7e5", "g2g4", "d8h4"], fault: null });
  const broken = await play(job("/nonexistent/engine", fakeCommand([])));
  assert.equal(broken.result, "*");
  assert.match(broken.reason, /^runner error: .*\/nonexistent\/engine: command not found/);
});

test("refusals", async () => {
  const quorvane = ["--first", QUORVANE[0], "--second", QUORVANE[0], "--nodes", "1000", "--games", "2"];
  // arguments, exit status, what it says
  const cases = [
    [["--second", "x"], 2, /--first and --second are needed/],
    [[...quorvane, "--tc", "10+0.1"], 2, /--tc and --nodes: give one limit/],
    [[...quorvane, "--games", "0"], 2, /--games 0: expected a whole number >= 1/],
    [[...quorvane, "--elo0", "5", "--elo1", "0"], 2, /--elo1 must be above --elo0/],
    [[...quorvane, "--alpha", "0"], 2, /--alpha 0: expected a number >= 1e-9/],
    [[...quorvane, "--model", "binomial"], 2, /--model binomial: pentanomial or trinomial/],
    [[...quorvane, "--first-opt", "Hash"], 2, /--first-opt Hash: expected NAME=VALUE/],
    [[...quorvane, "--bogus"], 2, /Unknown option '--bogus'/],
    [[...quorvane, "--second-protocol", "xboard"], 2, /xboard engines take no --nodes/],
    [["--first", "x", "--second", "y", "--movetime", "1500", "--first-protocol", "xboard"], 2, /--movetime in whole seconds/],
    [[...quorvane, "--first-protocol", "cecp"], 2, /--first-protocol cecp: uci or xboard/],
    [[...quorvane, "--cores", "1-3", "--cores-per-game", "2"], 2, /--cores 1-3: 3 cores do not make sets of 2/],
    [[...quorvane, "--cores", "1-4", "--cores-per-game", "2", "--concurrency", "3"], 2, /2 sets of 2 pin 2 games at a time, not 3/],
    [[...quorvane, "--cores", "1-4", "--cores-per-game", "0"], 2, /--cores-per-game 0: expected a whole number >= 1/],
    [[...quorvane, "--cores", "2,2"], 2, /a core named twice/],
    [[...quorvane, "--openings", "/nonexistent"], 1, /\/nonexistent: no such file/],
    [["--first", "/nonexistent/engine", "--second", QUORVANE[0], "--nodes", "1000", "--games", "2"], 1,
      /the first engine did not start: .*\/nonexistent\/engine: command not found/],
    [["--first", QUORVANE[0], "--second", fakeCommand(["no-uciok"]), "--nodes", "1000", "--games", "2"], 1,
      /the second engine did not start: .*no "uciok"/],
  ];
  for (const [args, status, message] of cases) {
    const r = await run(args);
    assert.equal(r.status, status, `${args.join(" ")}: ${r.stdout}${r.stderr}`);
    assert.match(r.stdout + r.stderr, message, args.join(" "));
  }
});
