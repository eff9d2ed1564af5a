// An engine process, started without a shell and spoken to line by line,
// with a deadline on every answer it owes, and the UCI engine on it (the
// xboard one is in xboard.mjs). An engine that exits, closes its output or
// cannot be written to is "crashed"; one that misses a deadline is
// "timeout". Neither throws: the caller decides what the fault costs.
import { spawn } from "node:child_process";

export const HANDSHAKE_MS = 10000;

// The words of a command line as a POSIX shell would split it (quotes and
// backslashes), without running any shell.
export function splitWords(text) {
  const words = [];
  let word = null;
  let quote = null;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (quote) {
      if (c === quote) quote = null;
      else if (c === "\\" && quote === '"' && i + 1 < text.length && '"\\$`'.includes(text[i + 1])) word += text[++i];
      else word += c;
    } else if (c === "'" || c === '"') {
      quote = c;
      word ??= "";
    } else if (c === "\\" && i + 1 < text.length) {
      word = (word ?? "") + text[++i];
    } else if (/\s/.test(c)) {
      if (word !== null) words.push(word);
      word = null;
    } else {
      word = (word ?? "") + c;
    }
  }
  if (quote) throw new Error(`unclosed ${quote} in: ${text}`);
  if (word !== null) words.push(word);
  if (words.length === 0) throw new Error("empty engine command");
  return words;
}

// The go command of a move under the match's limits; clocks in ms.
export function uciGo(limits, clocks) {
  switch (limits.kind) {
    case "clock":
      return `go wtime ${Math.max(1, Math.round(clocks.w))} btime ${Math.max(1, Math.round(clocks.b))} winc ${limits.incMs} binc ${limits.incMs}`;
    case "nodes": return `go nodes ${limits.nodes}`;
    case "depth": return `go depth ${limits.depth}`;
    default: return `go movetime ${limits.movetimeMs}`;
  }
}

export class EngineProcess {
  // setup: { command (a command line), options ([name, value] pairs), cwd,
  // name, cores (a taskset list, "4" or "4,5", to pin it to) }
  constructor(setup) {
    this.setup = setup;
    this.name = setup.name || null;
    this.proc = null;
    this.dead = null; // why the process is gone, once it is
    this.waiter = null;
    this.onLine = null; // sees every line, e.g. the thinking output
    this.buffer = "";
    this.stderrTail = "";
  }

  spawn() {
    const words = splitWords(this.setup.command);
    const [file, ...args] = this.setup.cores === undefined ? words : ["taskset", "-c", this.setup.cores, ...words];
    // A process group of its own, so that Ctrl-C reaches the runner alone,
    // which then ends the games in an orderly way.
    // Debian's engines live in /usr/games, which a user's PATH may lack
    // (gnuchessu, a script, runs gnuchess from it).
    const env = { ...process.env, PATH: `${process.env.PATH || "/usr/bin:/bin"}:/usr/games` };
    this.proc = spawn(file, args, { cwd: this.setup.cwd || undefined, stdio: ["pipe", "pipe", "pipe"], detached: true, env });
    this.proc.on("error", (e) => this.died(e.code === "ENOENT" ? `${file}: command not found` : e.message));
    // "close", not "exit": the lines the engine wrote before it ended are read first.
    this.proc.on("close", (code, signal) => this.died(signal ? `killed by ${signal}` : `exited with status ${code}`));
    this.proc.stdin.on("error", () => this.died("its input closed"));
    this.proc.stdout.setEncoding("utf8");
    this.proc.stdout.on("data", (chunk) => this.data(chunk));
    this.proc.stderr.setEncoding("utf8");
    this.proc.stderr.on("data", (chunk) => {
      this.stderrTail = (this.stderrTail + chunk).slice(-2000);
    });
  }

  died(why) {
    if (this.dead) return;
    this.dead = why;
    // One that closed its input may still run: it is not left behind.
    if (this.running()) this.proc.kill("SIGKILL");
    this.resolveWaiter({ line: null, fault: "crashed" });
  }

  running() {
    return Boolean(this.proc?.pid) && this.proc.exitCode === null && this.proc.signalCode === null;
  }

  data(chunk) {
    this.buffer += chunk;
    let nl;
    while ((nl = this.buffer.indexOf("\n")) >= 0) {
      const line = this.buffer.slice(0, nl).trim();
      this.buffer = this.buffer.slice(nl + 1);
      this.onLine?.(line);
      if (this.waiter && this.waiter.accept(line)) this.resolveWaiter({ line, fault: null });
    }
  }

  resolveWaiter(answer) {
    const w = this.waiter;
    if (!w) return;
    this.waiter = null;
    clearTimeout(w.timer);
    w.resolve(answer);
  }

  send(line) {
    if (this.dead) return;
    try {
      this.proc.stdin.write(line + "\n");
    } catch {
      this.died("its input closed");
    }
  }

  // The first line accepted within ms: { line, fault } with fault null, or
  // line null and fault "crashed" or "timeout".
  waitFor(accept, ms) {
    if (this.dead) return Promise.resolve({ line: null, fault: "crashed" });
    return new Promise((resolve) => {
      const timer = setTimeout(() => this.resolveWaiter({ line: null, fault: "timeout" }), ms);
      this.waiter = { accept, resolve, timer };
    });
  }

  // Sends the move's commands and waits up to ms for the line accept takes;
  // parse(line, words) reads the thinking output into info.
  async timedAnswer(commands, accept, ms, parse) {
    const info = { score: null, depth: null };
    this.onLine = (line) => parse(line, line.split(/\s+/), info);
    const start = performance.now();
    this.send(commands.join("\n")); // one write
    const answer = await this.waitFor(accept, ms);
    this.onLine = null;
    return { line: answer.line, fault: answer.fault, elapsed: performance.now() - start, info };
  }

  kill() {
    this.died("killed by the runner");
  }

  // Asks the engine to quit and kills it if it has not within a second.
  async quit() {
    if (!this.running() || this.dead) return;
    const gone = new Promise((resolve) => this.proc.once("close", resolve));
    this.send("quit");
    const timer = setTimeout(() => this.kill(), 1000);
    await gone;
    clearTimeout(timer);
  }
}

export class UciEngine extends EngineProcess {
  // Starts the process and completes the handshake; throws an Error with
  // what went wrong, since an engine that cannot start ends the match.
  async start() {
    this.spawn();
    this.send("uci");
    const ok = await this.waitFor((l) => {
      if (l.startsWith("id name ") && !this.setup.name) this.name = l.slice(8).trim();
      return l === "uciok";
    }, HANDSHAKE_MS);
    if (!ok.line) throw new Error(`${this.setup.command}: no "uciok" (${ok.fault}: ${this.dead || "no answer"})`);
    for (const [name, value] of this.setup.options || []) this.send(`setoption name ${name} value ${value}`);
    if (!(await this.ready())) throw new Error(`${this.setup.command}: no "readyok" after the options (${this.dead || "no answer"})`);
  }

  async ready(ms = HANDSHAKE_MS) {
    this.send("isready");
    return (await this.waitFor((l) => l === "readyok", ms)).line !== null;
  }

  async newGame() {
    this.send("ucinewgame");
    return this.ready();
  }

  // One move of the game `moves` (coordinate moves from the start):
  // { move (the text of "bestmove", null without one), elapsed (ms),
  // info: the last score and depth seen, fault }.
  async think(moves, limits, clocks, ms) {
    const position = "position startpos" + (moves.length ? " moves " + moves.join(" ") : "");
    const answer = await this.timedAnswer([position, uciGo(limits, clocks)],
      (l) => l === "bestmove" || l.startsWith("bestmove "), ms, readUciInfo);
    return { ...answer, move: answer.line === null ? null : answer.line.split(/\s+/)[1] || "" };
  }
}

function readUciInfo(line, w, info) {
  if (w[0] !== "info") return;
  const d = w.indexOf("depth");
  if (d >= 0 && w[d + 1]) info.depth = Number(w[d + 1]);
  const s = w.indexOf("score");
  if (s >= 0 && (w[s + 1] === "cp" || w[s + 1] === "mate") && w[s + 2] && !w.includes("upperbound") && !w.includes("lowerbound")) {
    info.score = { kind: w[s + 1], value: Number(w[s + 2]) };
  }
}
