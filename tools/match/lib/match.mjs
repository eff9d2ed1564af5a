// A match of two engines (UCI, or xboard), several games at once, each
// opening played once with each colour (game 2k and 2k+1 on opening k, the
// first engine white in the even one), stopped by the SPRT or at the game
// limit. A forfeit counts as a loss in the score and the test.
// Each worker keeps a pair of engine processes from game to game
// ("ucinewgame" between), restarting one that crashed or was forfeited
// while thinking; with `restart` every game has fresh ones, so that what
// an engine keeps from game to game (its hash table, say) cannot make the
// games depend on which worker played them.
import { UciEngine } from "./engine.mjs";
import { XboardEngine } from "./xboard.mjs";
import { playGame } from "./game.mjs";
import { sprtState } from "./sprt.mjs";

export const FAULT_KINDS = ["time", "illegal", "crash"];

// The first engine's points in a finished game.
function pointsOfFirst(result, firstWhite) {
  if (result === "1/2-1/2") return 0.5;
  return (result === "1-0") === firstWhite ? 1 : 0;
}

function pgnDate(d) {
  return `${d.getUTCFullYear()}.${String(d.getUTCMonth() + 1).padStart(2, "0")}.${String(d.getUTCDate()).padStart(2, "0")}`;
}

// config: { first, second (how to start each engine), openings, limits, games,
//   concurrency, coreSets (taskset lists, one a worker, or none), sprt: { elo0, elo1, alpha,
//   beta, model }, fixedGames, marginMs, hangMs, maxPlies, restart, event,
//   site, stopper(stop), onGame(game, state), onPgn(text) }
// Returns { games, state, verdict, stopped, error, names }.
export async function runMatch(config) {
  const run = { next: 0, stop: null, error: null, games: [], live: new Set(), names: {} };
  const date = pgnDate(new Date());
  const stopAll = (why) => {
    if (run.stop) return;
    run.stop = why;
    for (const e of run.live) e.kill();
  };
  config.stopper?.((why) => stopAll(why));

  async function started(setup, role) {
    const e = setup.protocol === "xboard" ? new XboardEngine(setup) : new UciEngine(setup);
    run.live.add(e);
    try {
      await e.start();
    } catch (err) {
      e.kill();
      run.live.delete(e);
      // Killed while starting because the match stopped: no fault of its own.
      if (run.stop) return null;
      throw new Error(`the ${role} engine did not start: ${err.message}`);
    }
    run.names[role] ??= e.name || role;
    return e;
  }

  async function worker(_, slot) {
    const engines = { first: null, second: null };
    // With core sets, each worker's two engines share one.
    const pinned = (role) => (config.coreSets?.length ? { ...config[role], cores: config.coreSets[slot] } : config[role]);
    try {
      while (!run.stop) {
        const index = run.next++;
        if (index >= config.games) break;
        for (const role of ["first", "second"]) {
          if (engines[role] && engines[role].dead) {
            run.live.delete(engines[role]);
            engines[role] = null;
          }
          if (!engines[role] && !run.stop) engines[role] = await started(pinned(role), role);
        }
        if (run.stop) break;
        const firstWhite = index % 2 === 0;
        const pair = Math.floor(index / 2);
        const opening = config.openings[pair % config.openings.length];
        const [white, black] = firstWhite ? [engines.first, engines.second] : [engines.second, engines.first];
        const names = displayNames(run.names);
        const record = await playGame({
          white, black, opening, limits: config.limits, marginMs: config.marginMs, hangMs: config.hangMs,
          maxPlies: config.maxPlies, aborted: () => run.stop !== null,
          headers: {
            Event: config.event || "match", Site: config.site || "?", Date: date, Round: index + 1,
            White: firstWhite ? names.first : names.second, Black: firstWhite ? names.second : names.first,
          },
        });
        // Games still going when the match stops are left out.
        if (!record || run.stop) break;
        const faultRole = record.fault ? ((record.fault.colour === "w") === firstWhite ? "first" : "second") : null;
        const game = {
          index, pair, opening: pair % config.openings.length, firstWhite, result: record.result,
          reason: record.reason, plies: record.plies, points: pointsOfFirst(record.result, firstWhite),
          fault: record.fault ? { role: faultRole, kind: record.fault.kind, text: record.fault.text } : null,
        };
        run.games.push(game);
        config.onPgn?.(record.pgn);
        const state = sprtState(run.games, config.sprt);
        config.onGame?.(game, state);
        if (state.verdict && !config.fixedGames) stopAll("sprt");
        for (const role of ["first", "second"]) {
          // An xboard engine may ask for a fresh process each game (reuse=0).
          if (config.restart || engines[role].features?.reuse === "0") {
            await engines[role].quit();
            run.live.delete(engines[role]);
            engines[role] = null;
          }
        }
      }
    } catch (err) {
      run.error ??= err.message;
      stopAll("error");
    } finally {
      await Promise.all(Object.values(engines).filter(Boolean).map(async (e) => {
        await e.quit();
        run.live.delete(e);
      }));
    }
  }

  await Promise.all(Array.from({ length: Math.max(1, config.concurrency) }, worker));
  const state = sprtState(run.games, config.sprt);
  return { games: run.games, state, stopped: run.stop, error: run.error, names: displayNames(run.names) };
}

// Engines of the same name are told apart in the PGN and the report.
export function displayNames(names) {
  const first = names.first || "first";
  const second = names.second || "second";
  return first === second ? { first: `${first} (first)`, second: `${second} (second)` } : { first, second };
}

// Faults counted by kind, for each engine.
export function faultCounts(games) {
  const counts = {};
  for (const role of ["first", "second"]) counts[role] = Object.fromEntries(FAULT_KINDS.map((k) => [k, 0]));
  for (const g of games) if (g.fault) counts[g.fault.role][g.fault.kind]++;
  return counts;
}
