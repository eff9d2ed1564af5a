#!/usr/bin/env node
// A match runner for two UCI engines under a sequential probability ratio
// test; see README.md next to this file for its use.
import { appendFileSync, writeFileSync, mkdirSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { hostname } from "node:os";
import { parseArgs } from "node:util";
import { readOpenings } from "./lib/openings.mjs";
import { parseTimeControl, timeControlText, DEFAULT_MARGIN_MS, DEFAULT_HANG_MS } from "./lib/game.mjs";
import { runMatch, faultCounts, FAULT_KINDS } from "./lib/match.mjs";
import { sprtBounds } from "./lib/sprt.mjs";

const HERE = dirname(fileURLToPath(import.meta.url));
const DEFAULT_OPENINGS = resolve(HERE, "..", "heldout_openings.txt");

const USAGE = `Usage: node tools/match/sprt.mjs --first CMD --second CMD [options]

Engines (UCI unless told; CMD is a command line, split as a shell would but run without one):
  --first CMD, --second CMD      the engines' command lines
  --first-opt NAME=VALUE         a UCI option of the first engine (repeatable); --second-opt likewise
  --first-name NAME              the name in the PGN and the report (default: its "id name"); --second-name
  --first-dir DIR                the folder it starts in (default: the current one); --second-dir
  --first-protocol xboard        the first engine speaks xboard instead (not with --nodes); --second-protocol
Games:
  --tc BASE+INC                  clock in seconds, e.g. 10+0.1 (default 10+0.1), or one of:
  --nodes N | --depth N | --movetime MS   a fixed limit a move instead of a clock
  --openings FILE                one opening a line in coordinate moves (default tools/heldout_openings.txt)
  --games N                      the game limit (default 2000; each opening twice, one per colour)
  --concurrency N                games at a time (default 2)
  --cores LIST                   pin each game's engines with taskset to cores of the list (e.g. 4-7 or 4,5,8,9),
                                 which they share, as they never think at once; as many games at a time
                                 as there are sets, unless --concurrency asks for fewer
  --cores-per-game N             cores in a game's set (default 1; more for engines with several threads)
  --margin MS                    time past its clock before an engine loses on time (default ${DEFAULT_MARGIN_MS})
  --hang-timeout S               without a clock, seconds before a silent engine counts as crashed (default ${DEFAULT_HANG_MS / 1000})
  --max-plies N                  adjudicate a draw after N plies (default 0: never)
  --restart                      fresh engine processes for every game (default: kept, "ucinewgame" between)
Test:
  --elo0 E --elo1 E              H0 and H1 in logistic Elo (default 0 and 5)
  --alpha A --beta B             the error rates (default 0.05 each)
  --model pentanomial|trinomial  units of the test: game pairs or games (default pentanomial)
  --fixed-games                  play all --games games, reporting the LLR without stopping
Output:
  --pgn FILE                     every game, appended as it ends
  --json FILE                    a summary at the end
  --quiet                        no line per game
Exit status: 0 when the match ran (whatever its result), 1 when it could not
(an engine that does not start, a bad openings file), 2 on bad arguments.`;

function fail(text, status = 2) {
  process.stderr.write(`sprt: ${text}\n`);
  process.exit(status);
}

function number(name, text, { min = -Infinity, max = Infinity, integer = false } = {}) {
  const x = Number(text);
  if (text === undefined || text === "" || !Number.isFinite(x) || (integer && !Number.isInteger(x)) || x < min || x > max) {
    fail(`--${name} ${text}: expected ${integer ? "a whole number" : "a number"}${min > -Infinity ? ` >= ${min}` : ""}${max < Infinity ? ` <= ${max}` : ""}`);
  }
  return x;
}

function optionPairs(list, flag) {
  return (list || []).map((text) => {
    const eq = text.indexOf("=");
    if (eq <= 0) fail(`--${flag} ${text}: expected NAME=VALUE`);
    return [text.slice(0, eq), text.slice(eq + 1)];
  });
}

// "4-7,10,12-13" as [4, 5, 6, 7, 10, 12, 13], each core once.
function coreList(text) {
  const cores = [];
  for (const part of text.split(",")) {
    const m = /^(\d+)(?:-(\d+))?$/.exec(part.trim());
    if (!m || Number(m[2] ?? m[1]) < Number(m[1])) fail(`--cores ${text}: expected a list such as 4-7 or 4,5,8,9`);
    for (let c = Number(m[1]); c <= Number(m[2] ?? m[1]); c++) cores.push(c);
  }
  if (new Set(cores).size !== cores.length) fail(`--cores ${text}: a core named twice`);
  return cores;
}

export function parseCommandLine(argv) {
  const repeat = { type: "string", multiple: true };
  let values;
  try {
    ({ values } = parseArgs({
      args: argv, strict: true, allowPositionals: false, options: {
        first: { type: "string" }, second: { type: "string" },
        "first-opt": repeat, "second-opt": repeat,
        "first-name": { type: "string" }, "second-name": { type: "string" },
        "first-dir": { type: "string" }, "second-dir": { type: "string" },
        "first-protocol": { type: "string" }, "second-protocol": { type: "string" },
        tc: { type: "string" }, nodes: { type: "string" }, depth: { type: "string" }, movetime: { type: "string" },
        openings: { type: "string" }, games: { type: "string" }, concurrency: { type: "string" }, cores: { type: "string" },
        "cores-per-game": { type: "string" },
        margin: { type: "string" }, "hang-timeout": { type: "string" }, "max-plies": { type: "string" },
        elo0: { type: "string" }, elo1: { type: "string" }, alpha: { type: "string" }, beta: { type: "string" },
        model: { type: "string" }, "fixed-games": { type: "boolean" }, restart: { type: "boolean" },
        pgn: { type: "string" }, json: { type: "string" }, quiet: { type: "boolean" }, help: { type: "boolean" },
      },
    }));
  } catch (e) {
    fail(`${e.message}\n${USAGE}`);
  }
  if (values.help) {
    process.stdout.write(USAGE + "\n");
    process.exit(0);
  }
  if (!values.first || !values.second) fail(`--first and --second are needed\n${USAGE}`);
  const limitFlags = ["tc", "nodes", "depth", "movetime"].filter((k) => values[k] !== undefined);
  if (limitFlags.length > 1) fail(`--${limitFlags.join(" and --")}: give one limit`);
  let limits;
  try {
    if (values.nodes !== undefined) limits = { kind: "nodes", nodes: number("nodes", values.nodes, { min: 1, integer: true }) };
    else if (values.depth !== undefined) limits = { kind: "depth", depth: number("depth", values.depth, { min: 1, max: 255, integer: true }) };
    else if (values.movetime !== undefined) limits = { kind: "movetime", movetimeMs: number("movetime", values.movetime, { min: 1, integer: true }) };
    else limits = parseTimeControl(values.tc ?? "10+0.1");
  } catch (e) {
    fail(e.message);
  }
  const sprt = {
    elo0: number("elo0", values.elo0 ?? "0"), elo1: number("elo1", values.elo1 ?? "5"),
    alpha: number("alpha", values.alpha ?? "0.05", { min: 1e-9, max: 0.5 }),
    beta: number("beta", values.beta ?? "0.05", { min: 1e-9, max: 0.5 }),
    model: values.model ?? "pentanomial",
  };
  if (!["pentanomial", "trinomial"].includes(sprt.model)) fail(`--model ${sprt.model}: pentanomial or trinomial`);
  if (!(sprt.elo1 > sprt.elo0)) fail(`--elo1 must be above --elo0 (${sprt.elo0}, ${sprt.elo1})`);
  if (Math.abs(sprt.elo0) >= 1000 || Math.abs(sprt.elo1) >= 1000) fail("--elo0 and --elo1 must lie within +-1000");
  const engine = (role) => {
    const protocol = values[`${role}-protocol`] ?? "uci";
    if (!["uci", "xboard"].includes(protocol)) fail(`--${role}-protocol ${protocol}: uci or xboard`);
    if (protocol === "xboard" && limits.kind === "nodes") fail(`--${role}-protocol xboard: xboard engines take no --nodes`);
    if (protocol === "xboard" && limits.kind === "movetime" && limits.movetimeMs % 1000) {
      fail(`--${role}-protocol xboard: xboard engines take --movetime in whole seconds`);
    }
    return {
      command: values[role], options: optionPairs(values[`${role}-opt`], `${role}-opt`),
      name: values[`${role}-name`], cwd: values[`${role}-dir`], protocol,
    };
  };
  const cores = values.cores === undefined ? [] : coreList(values.cores);
  const perGame = number("cores-per-game", values["cores-per-game"] ?? "1", { min: 1, integer: true });
  if (cores.length % perGame) fail(`--cores ${values.cores}: ${cores.length} cores do not make sets of ${perGame}`);
  const coreSets = [];
  for (let i = 0; i < cores.length; i += perGame) coreSets.push(cores.slice(i, i + perGame).join(","));
  const concurrency = number("concurrency", values.concurrency ?? String(coreSets.length || 2), { min: 1, max: 256, integer: true });
  if (coreSets.length && concurrency > coreSets.length) {
    fail(`--cores ${values.cores}: ${coreSets.length} sets of ${perGame} pin ${coreSets.length} games at a time, not ${concurrency}`);
  }
  return {
    first: engine("first"), second: engine("second"), limits, sprt, coreSets, concurrency,
    openingsPath: values.openings ?? DEFAULT_OPENINGS,
    games: number("games", values.games ?? "2000", { min: 1, integer: true }),
    marginMs: number("margin", values.margin ?? String(DEFAULT_MARGIN_MS), { min: 0 }),
    hangMs: number("hang-timeout", values["hang-timeout"] ?? String(DEFAULT_HANG_MS / 1000), { min: 0.001 }) * 1000,
    maxPlies: number("max-plies", values["max-plies"] ?? "0", { min: 0, integer: true }),
    fixedGames: Boolean(values["fixed-games"]), restart: Boolean(values.restart), pgn: values.pgn, json: values.json, quiet: Boolean(values.quiet),
  };
}

const KIND_WORDS = { time: "losses on time", illegal: "illegal moves", crash: "crashes" };

function faultLine(counts) {
  const total = (k) => counts.first[k] + counts.second[k];
  return FAULT_KINDS.map((k) => `${KIND_WORDS[k]} ${total(k)} (first ${counts.first[k]}, second ${counts.second[k]})`).join(", ");
}

function verdictText(state, stopped) {
  if (state.verdict === "H1") return "H1 accepted";
  if (state.verdict === "H0") return "H0 accepted";
  return stopped === "interrupt" ? "inconclusive (interrupted)" : stopped === "error" ? "inconclusive (runner error)" : "inconclusive";
}

function pentanomialText(p) {
  return `pairs 0-1/4-1/2-3/4-1: ${p.join(" ")}`;
}

async function main() {
  const opts = parseCommandLine(process.argv.slice(2));
  let openings;
  try {
    openings = readOpenings(opts.openingsPath);
  } catch (e) {
    fail(e.message, 1);
  }
  if (opts.pgn) {
    mkdirSync(dirname(resolve(opts.pgn)), { recursive: true });
    writeFileSync(opts.pgn, "");
  }
  const bounds = sprtBounds(opts.sprt.alpha, opts.sprt.beta);
  const started = performance.now();
  const seconds = () => ((performance.now() - started) / 1000).toFixed(1).padStart(7);
  const cpuSeconds = () => ((u) => (u.user + u.system) / 1e6)(process.cpuUsage());
  const llrText = (llr) => `LLR ${llr.toFixed(2)} (${bounds.lower.toFixed(2)}, ${bounds.upper.toFixed(2)})`;
  console.log(`${timeControlText(opts.limits)}, ${opts.concurrency} at a time, up to ${opts.games} games on ${openings.length} openings of ${opts.openingsPath}; ` +
    `SPRT [${opts.sprt.elo0}, ${opts.sprt.elo1}] alpha ${opts.sprt.alpha} beta ${opts.sprt.beta}, ${opts.sprt.model} GSPRT, logistic Elo`);
  let interrupt = null;
  let signals = 0;
  // The first Ctrl-C ends the games and reports; a second one leaves at once.
  const onSignal = () => (++signals > 1 ? process.exit(130) : interrupt?.("interrupt"));
  process.on("SIGINT", onSignal);
  process.on("SIGTERM", onSignal);
  const outcome = await runMatch({
    ...opts, openings, site: hostname(), event: "sprt",
    stopper: (stop) => { interrupt = stop; },
    onPgn: (text) => opts.pgn && appendFileSync(opts.pgn, text + "\n\n"),
    onGame: (g, s) => {
      if (opts.quiet) return;
      console.log(`[${seconds()} s] game ${g.index + 1} (opening ${g.opening + 1}, first ${g.firstWhite ? "white" : "black"}): ` +
        `${g.result} {${g.reason}} | ${s.wins}-${s.draws}-${s.losses} | Elo ${s.estimate.text} | ${llrText(s.llr)}`);
    },
  });
  process.off("SIGINT", onSignal);
  process.off("SIGTERM", onSignal);
  const s = outcome.state;
  const n = s.wins + s.draws + s.losses;
  const faults = faultCounts(outcome.games);
  const result = verdictText(s, outcome.stopped);
  const lines = [
    `first: ${outcome.names.first}, second: ${outcome.names.second}`,
    `games ${n}: W-D-L ${s.wins}-${s.draws}-${s.losses} for the first` +
      (n ? ` (${(100 * (s.wins + s.draws / 2) / n).toFixed(1)} %)` : "") + `; ${pentanomialText(s.pentanomial)}`,
    `Elo ${s.estimate.text}`,
    `${llrText(s.llr)}: ${result}`,
    `faults: ${faultLine(faults)}`,
    // The runner's own processor time: what refereeing costs beside the engines.
    `time ${seconds().trim()} s, the runner's processor time ${cpuSeconds().toFixed(1)} s`,
  ];
  if (outcome.error) lines.push(`error: ${outcome.error}`);
  console.log(lines.join("\n"));
  if (opts.json) {
    mkdirSync(dirname(resolve(opts.json)), { recursive: true });
    writeFileSync(opts.json, JSON.stringify({
      first: { ...opts.first, name: outcome.names.first }, second: { ...opts.second, name: outcome.names.second },
      limits: opts.limits, timeControl: timeControlText(opts.limits), openings: opts.openingsPath, concurrency: opts.concurrency,
      sprt: { ...opts.sprt, ...bounds, llr: s.llr, result, verdict: s.verdict },
      games: n, wins: s.wins, draws: s.draws, losses: s.losses, pentanomial: s.pentanomial,
      elo: s.estimate.elo, eloLow: Number.isFinite(s.estimate.low) ? s.estimate.low : null,
      eloHigh: Number.isFinite(s.estimate.high) ? s.estimate.high : null, eloText: s.estimate.text,
      faults, stopped: outcome.stopped, error: outcome.error, seconds: Number(seconds()), runnerCpuSeconds: cpuSeconds(),
      records: outcome.games.sort((a, b) => a.index - b.index),
    }, null, 1) + "\n");
  }
  process.exitCode = outcome.error ? 1 : 0;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
