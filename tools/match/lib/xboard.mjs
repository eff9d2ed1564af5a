// An engine that speaks the xboard protocol (version 2, or 1 where it
// announces no features), with the same calls as UciEngine: the engine
// keeps the game on its own board in force mode, is sent each move it has
// not seen and "go" when it is to move, and answers "move X" (or resigns).
import { EngineProcess, HANDSHAKE_MS } from "./engine.mjs";

// How long a version-1 engine, which sends no "done=1", is given to
// announce its features.
const FEATURES_MS = 2000;
// Features the runner does without, refused so that the engine does not
// rely on them; the rest are accepted.
const REFUSED = new Set(["san", "sigint", "sigterm", "analyze", "playother", "draw", "ics", "name", "pause", "nps", "debug", "memory", "smp", "egt", "exclude", "setboard", "colors", "variants", "highlight"]);

// Splits 'a=1 b="x y" c=0' into [["a", "1"], ["b", "x y"], ["c", "0"]].
export function parseFeatures(text) {
  const out = [];
  const re = /(\w+)=(?:"([^"]*)"|(\S+))/g;
  let m;
  while ((m = re.exec(text))) out.push([m[1], m[2] ?? m[3]]);
  return out;
}

function levelCommand(limits) {
  if (limits.kind === "clock") {
    const seconds = limits.baseMs / 1000;
    return `level 0 ${Math.floor(seconds / 60)}:${String(+(seconds % 60).toFixed(3)).padStart(2, "0")} ${limits.incMs / 1000}`;
  }
  if (limits.kind === "movetime") return `st ${limits.movetimeMs / 1000}`;
  if (limits.kind === "depth") return `sd ${limits.depth}`;
  return null;
}

// "depth score time nodes pv" lines; the score in centipawns, mates as
// 100000 + distance by common use.
function readThinking(line, w, info) {
  if (!/^\d+$/.test(w[0]) || !/^-?\d+$/.test(w[1] ?? "") || w.length < 4) return;
  info.depth = Number(w[0]);
  const score = Number(w[1]);
  info.score = Math.abs(score) >= 99000
    ? { kind: "mate", value: Math.sign(score) * Math.max(1, Math.ceil((100000 - Math.abs(score)) / 2)) }
    : { kind: "cp", value: score };
}

export class XboardEngine extends EngineProcess {
  async start() {
    this.features = { ping: "0", usermove: "0", time: "1", reuse: "1" };
    this.spawn();
    this.send("xboard");
    this.send("protover 2");
    // Every feature line is answered as it comes, however the lines bunch up.
    let more = false;
    this.onLine = (line) => {
      if (!line.startsWith("feature ")) return;
      for (const [name, value] of parseFeatures(line.slice(8))) {
        if (name === "done") {
          more = value === "0"; // done=0: as long as it needs, up to done=1
          continue;
        }
        const refuse = REFUSED.has(name) && value !== "0";
        this.send(`${refuse ? "rejected" : "accepted"} ${name}`);
        if (!refuse) this.features[name] = value;
        if (name === "myname" && !this.setup.name) this.name = value;
      }
    };
    const done = (l) => l.startsWith("feature ") && /\bdone=1\b/.test(l);
    let answer = await this.waitFor(done, FEATURES_MS);
    if (answer.fault === "timeout" && more) answer = await this.waitFor(done, HANDSHAKE_MS);
    this.onLine = null;
    // A timeout without done=0 is a version-1 engine, which has no features.
    if (answer.fault === "crashed" || (answer.fault && more)) {
      throw new Error(`${this.setup.command}: no "feature done=1" (${answer.fault}: ${this.dead || "no answer"})`);
    }
    for (const [name, value] of this.setup.options || []) this.send(`option ${name}=${value}`);
    if (!(await this.ready())) throw new Error(`${this.setup.command}: no "pong" (${this.dead || "no answer"})`);
  }

  // Where the engine has "ping", waits for its "pong"; else trusts it.
  async ready(ms = HANDSHAKE_MS) {
    if (this.dead) return false;
    if (this.features.ping !== "1") return true;
    this.pings = (this.pings ?? 0) + 1;
    this.send(`ping ${this.pings}`);
    return (await this.waitFor((l) => l === `pong ${this.pings}`, ms)).line !== null;
  }

  async newGame(limits) {
    const level = levelCommand(limits);
    if (!level) throw new Error(`${this.name}: xboard engines take no fixed node count`);
    this.known = 0;
    for (const c of ["new", "force", "easy", "post", level]) this.send(c);
    return this.ready();
  }

  async think(moves, limits, clocks, ms) {
    const prefix = this.features.usermove === "1" ? "usermove " : "";
    const commands = moves.slice(this.known).map((m) => prefix + m);
    if (limits.kind === "clock" && this.features.time !== "0") {
      const side = moves.length % 2 ? "b" : "w";
      const cs = (t) => Math.max(1, Math.round(t / 10));
      commands.push(`time ${cs(clocks[side])}`, `otim ${cs(clocks[side === "w" ? "b" : "w"])}`);
    }
    commands.push("go");
    const answer = await this.timedAnswer(commands,
      (l) => /^move\s+\S/.test(l) || /^resign\b/i.test(l) || /^(1-0|0-1|1\/2-1\/2)(\s|$)/.test(l), ms, readThinking);
    if (answer.line === null) return { ...answer, move: null };
    this.send("force"); // it plays only when told to
    if (/^resign\b/i.test(answer.line)) return { ...answer, move: null, resigns: true };
    if (!answer.line.startsWith("move")) return { ...answer, move: null, claim: answer.line };
    this.known = moves.length + 1;
    return { ...answer, move: answer.line.split(/\s+/)[1], sanAllowed: true };
  }
}
