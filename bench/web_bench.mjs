// The web builds' speed beside the native build's, in one run (make
// bench-web): the bench's nodes per second of the native binary
// (build/release), of both WebAssembly builds under node and in web workers
// in headless Chromium; nodes per second of the threaded build in an
// isolated page at 4 threads against 1; how soon stop and isready are
// answered during go infinite; what the single-threaded build's ability to
// suspend for input costs (its bench beside the same build without it, from
// make bench-web's build/web-unsuspendable, and a fixed-depth search in it
// beside the threaded build, the first with its looks at the input); and the page
// itself: the time from loading it to the engine's first line, and the
// gzipped size of everything it loads, isolated (threaded engine) and not.
//
// node bench/web_bench.mjs [--rounds N] [--cores 13,14] [--wide-cores 10-14]
// Runs are pinned with taskset and interleaved; best and median are shown.
import { execFileSync, spawnSync } from 'node:child_process';
import { chmodSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromiumPath, launchChromium, loadPuppeteer, serve, sourceDir } from '../tools/web_host.mjs';

const webDir = path.join(sourceDir, 'build', 'web');
const option = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const rounds = Number(option('--rounds', '3'));
const cores = option('--cores', '13,14');
const firstCore = cores.split(/[,-]/)[0];
const wideCores = option('--wide-cores', '10-14');
const searchFen = 'r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4';
const searchDepth = 12;

const unsuspendableDir = path.join(sourceDir, 'build', 'web-unsuspendable');

// Under node, one engine in this process (called as a child, pinned).
if (process.argv[2] === '--node-bench') {
  const { createRequire } = await import('node:module');
  const require = createRequire(import.meta.url);
  const build = process.argv[3];
  const name = { single: 'quorvane', threads: 'quorvane-threads', unsuspendable: 'quorvane-unsuspendable' }[build];
  const dir = build === 'unsuspendable' ? unsuspendableDir : path.join(webDir, 'engine');
  const { startQuorvane } = require(path.join(webDir, 'engine', 'host.js'));
  startQuorvane(require(path.join(dir, name + '.js')), {
    args: ['bench'], suspending: build === 'single',
    wasmBinary: readFileSync(path.join(dir, name + '.wasm')),
    onLine: (l) => { if (l.startsWith('Nodes')) console.log(l); }, onExit: () => process.exit(0),
  });
} else {
  await main();
}

function uptime() {
  return execFileSync('uptime', { encoding: 'utf8' }).trim();
}

function benchFigures(text) {
  const nodes = Number(/Nodes searched: (\d+)/.exec(text)[1]);
  const nps = Number(/Nodes\/second: (\d+)/.exec(text)[1]);
  return { nodes, nps };
}

function nativeBench() {
  const out = execFileSync('taskset', ['-c', firstCore, path.join(sourceDir, 'build', 'release', 'quorvane'), 'bench'],
    { encoding: 'utf8' });
  return benchFigures(out);
}

function nodeBench(build) {
  const out = spawnSync('taskset', ['-c', build === 'threads' ? cores : firstCore, process.execPath,
    path.join(sourceDir, 'bench', 'web_bench.mjs'), '--node-bench', build], { encoding: 'utf8' });
  return benchFigures(out.stdout);
}

// Chromium pinned to a set of cores, through a wrapper.
async function pinnedChromium(puppeteer, set, work) {
  const wrapper = path.join(work, `chromium-${set}`);
  writeFileSync(wrapper, `#!/bin/sh\nexec taskset -c ${set} ${chromiumPath} "$@"\n`);
  chmodSync(wrapper, 0o755);
  return launchChromium(puppeteer, wrapper);
}

// Everything runs inside the page, timed with the page's clock: a worker
// of the build, the bench, a fixed-depth search, isready and stop during go
// infinite, and searches of a few seconds at each thread count asked for.
async function workerFigures(page, build, threadCounts) {
  return page.evaluate(async (build, threadCounts, fen, depth) => {
    const w = new Worker(`engine/worker.js?build=${build}`);
    let waiting = null;
    const lines = [];
    w.onmessage = (e) => {
      lines.push(e.data);
      if (waiting && waiting.test(e.data)) {
        const f = waiting;
        waiting = null;
        f.resolve(e.data);
      }
    };
    const until = (test) => new Promise((resolve) => { waiting = { test, resolve }; });
    const send = (l) => w.postMessage(l);
    const result = {};
    send('uci');
    await until((l) => l === 'uciok');
    send('setoption name OwnBook value false');
    send('bench');
    const benchEnd = await until((l) => l.startsWith('Nodes/second'));
    result.benchNps = Number(benchEnd.split(' ')[1]);
    result.benchNodes = Number(lines.find((l) => l.startsWith('Nodes searched')).split(' ')[2]);

    send('ucinewgame');
    send(`position fen ${fen}`);
    send('isready');
    await until((l) => l === 'readyok');
    let t = performance.now();
    send(`go depth ${depth}`);
    await until((l) => l.startsWith('bestmove'));
    result.depthMs = performance.now() - t;

    const ready = [], stop = [];
    for (let i = 0; i < 5; i++) {
      send('position startpos');
      send('go infinite');
      await until((l) => l.startsWith('info depth 7'));
      for (let j = 0; j < 3; j++) {
        await new Promise((r) => setTimeout(r, 50));
        t = performance.now();
        send('isready');
        await until((l) => l === 'readyok');
        ready.push(performance.now() - t);
      }
      t = performance.now();
      send('stop');
      await until((l) => l.startsWith('bestmove'));
      stop.push(performance.now() - t);
    }
    result.readyMs = Math.max(...ready);
    result.stopMs = Math.max(...stop);

    result.threadNps = {};
    for (const n of threadCounts) {
      send(`setoption name Threads value ${n}`);
      send('ucinewgame');
      send('position startpos');
      send('go movetime 4000');
      await until((l) => l.startsWith('bestmove'));
      const last = lines.filter((l) => / nps \d+/.test(l)).pop();
      result.threadNps[n] = Number(/ nps (\d+)/.exec(last)[1]);
    }
    w.terminate();
    return result;
  }, build, threadCounts, searchFen, searchDepth);
}

// The bench from the command line of the single-threaded build, in a worker
// of its own: the build that can suspend for input, or the same without
// (which can take no input, so the bench is its command line for both).
async function commandLineBench(page, unsuspendable) {
  return page.evaluate(async (unsuspendable) => {
    const loader = unsuspendable ? '/unsuspendable/quorvane-unsuspendable' : '/engine/quorvane';
    const code = `importScripts('${location.origin}/engine/host.js', '${location.origin}${loader}.js');
      fetch('${location.origin}${loader}.wasm').then((r) => r.arrayBuffer()).then((wasmBinary) => {
        self.startQuorvane(self.createQuorvane, { args: ['bench'], suspending: ${!unsuspendable}, wasmBinary,
          onLine: (l) => { if (l.startsWith('Nodes/second')) postMessage(l); } });
      });`;
    const w = new Worker(URL.createObjectURL(new Blob([code], { type: 'text/javascript' })));
    const line = await new Promise((resolve) => { w.onmessage = (e) => resolve(e.data); });
    w.terminate();
    return Number(line.split(' ')[1]);
  }, unsuspendable);
}

// The page as a visitor opens it: time to the first line from its engine,
// and the gzipped bytes of every response.
async function pageFigures(browser, server) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    const Original = self.Worker;
    self.Worker = function (url, options) {
      if (!self.engineCreated) self.engineCreated = performance.now();
      const w = new Original(url, options);
      w.addEventListener('message', () => { if (!self.firstEngineLine) self.firstEngineLine = performance.now(); });
      return w;
    };
    self.Worker.prototype = Original.prototype;
  });
  const from = server.requests.length;
  await page.goto(`${server.url}/`, { waitUntil: 'load' });
  await page.waitForFunction(() => self.firstEngineLine, { timeout: 60000 });
  await new Promise((r) => setTimeout(r, 1500));  // what the engine fetches after its first line
  const firstLine = await page.evaluate(() => self.firstEngineLine);
  const created = await page.evaluate(() => self.engineCreated);
  const build = await page.evaluate(() => (self.crossOriginIsolated ? 'threads' : 'single'));
  await page.close();
  const loaded = server.requests.slice(from);
  return {
    build, firstLine, created, requests: loaded.length,
    gzipBytes: loaded.reduce((s, r) => s + r.gzipBytes, 0), bytes: loaded.reduce((s, r) => s + r.bytes, 0),
  };
}

// Best is the highest speed or the shortest time.
function stats(values, higherIsBetter) {
  const sorted = [...values].sort((a, b) => (higherIsBetter ? b - a : a - b));
  return { best: sorted[0], median: sorted[Math.floor(sorted.length / 2)] };
}

async function main() {
  for (const f of ['build/release/quorvane', 'build/web/engine/quorvane.wasm', 'build/web/engine/quorvane-threads.wasm',
    'build/web-unsuspendable/quorvane-unsuspendable.wasm']) {
    if (!existsSync(path.join(sourceDir, f))) throw new Error(`${f} is missing (make build web)`);
  }
  const puppeteer = loadPuppeteer();
  if (!puppeteer) throw new Error('no puppeteer-core in web/node_modules (npm ci in web/)');
  const hasPage = existsSync(path.join(webDir, 'index.html'));
  const work = mkdtempSync(path.join(tmpdir(), 'quorvane-web-bench-'));
  console.log(`load before: ${uptime()}`);
  console.log(`cores ${cores} (the 4-thread search: ${wideCores}), ${rounds} rounds`);
  const runs = [];
  const isolated = await serve(webDir, { isolation: true, gzipSizes: true, mounts: { '/unsuspendable/': unsuspendableDir } });
  const plain = await serve(webDir, { isolation: false, gzipSizes: true });
  const narrow = await pinnedChromium(puppeteer, cores, work);
  const wide = await pinnedChromium(puppeteer, wideCores, work);
  try {
    for (let r = 0; r < rounds; r++) {
      const run = { native: nativeBench(), nodeSingle: nodeBench('single'), nodeThreads: nodeBench('threads') };
      run.nodeSuspending = nodeBench('single');
      run.nodeUnsuspendable = nodeBench('unsuspendable');
      const page = await narrow.browser.newPage();
      await page.goto(`${isolated.url}/blank.html`);
      run.suspending = await commandLineBench(page, false);
      run.unsuspendable = await commandLineBench(page, true);
      run.single = await workerFigures(page, 'single', [1]);
      run.threads = await workerFigures(page, 'threads', [1]);
      await page.close();
      const widePage = await wide.browser.newPage();
      await widePage.goto(`${isolated.url}/blank.html`);
      run.wide = await workerFigures(widePage, 'threads', [1, 4]);
      await widePage.close();
      if (hasPage) {
        run.pageIsolated = await pageFigures(narrow.browser, isolated);
        run.pagePlain = await pageFigures(narrow.browser, plain);
        run.pageIsolatedWide = await pageFigures(wide.browser, isolated);
        run.pagePlainWide = await pageFigures(wide.browser, plain);
      }
      runs.push(run);
      console.log(`round ${r + 1}: native ${run.native.nps}, chromium single ${run.single.benchNps}, threads ${run.threads.benchNps} nodes/s`);
    }
  } finally {
    await narrow.close();
    await wide.close();
    await isolated.close();
    await plain.close();
    rmSync(work, { recursive: true, force: true });
  }
  report(runs, hasPage);
  console.log(`load after: ${uptime()}`);
}

function report(runs, hasPage) {
  const m = (f, unit = 'nodes/s') => stats(runs.map(f), unit === 'nodes/s');
  const native = m((r) => r.native.nps);
  const line = (label, s, unit = 'nodes/s', ratioTo = null) => {
    const ratio = ratioTo ? `  ${(s.best / ratioTo.best).toFixed(2)} of native (median ${(s.median / ratioTo.median).toFixed(2)})` : '';
    console.log(`${label.padEnd(44)} best ${String(Math.round(s.best)).padStart(9)}  median ${String(Math.round(s.median)).padStart(9)} ${unit}${ratio}`);
  };
  const signatures = new Set(runs.flatMap((r) => [r.native.nodes, r.nodeSingle.nodes, r.nodeThreads.nodes,
    r.single.benchNodes, r.threads.benchNodes]));
  console.log(`\nbench signature(s): ${[...signatures].join(', ')}`);
  console.log('\nbench, 1 thread:');
  line('native (make build)', native);
  line('node, single-threaded build', m((r) => r.nodeSingle.nps), 'nodes/s', native);
  line('node, threaded build', m((r) => r.nodeThreads.nps), 'nodes/s', native);
  line('Chromium, single-threaded build', m((r) => r.single.benchNps), 'nodes/s', native);
  line('Chromium, threaded build', m((r) => r.threads.benchNps), 'nodes/s', native);
  console.log('\nthe single-threaded build against the same unable to suspend (quorvane bench, command line):');
  const ratio = (a, b) => `best ${(a.best / b.best).toFixed(3)}  median ${(a.median / b.median).toFixed(3)}`;
  const chromeS = m((r) => r.suspending), chromeU = m((r) => r.unsuspendable);
  const nodeS = m((r) => r.nodeSuspending.nps), nodeU = m((r) => r.nodeUnsuspendable.nps);
  line('Chromium, suspendable', chromeS);
  line('Chromium, unsuspendable', chromeU);
  console.log(`${'Chromium, suspendable / unsuspendable'.padEnd(44)} ${ratio(chromeS, chromeU)}`);
  line('node, suspendable', nodeS);
  line('node, unsuspendable', nodeU);
  console.log(`${'node, suspendable / unsuspendable'.padEnd(44)} ${ratio(nodeS, nodeU)}`);
  console.log(`\nsearch to depth ${searchDepth} (same nodes in both builds), input looked at every 65,536 nodes:`);
  line('Chromium, single-threaded build', m((r) => r.single.depthMs, 'ms'), 'ms');
  line('Chromium, threaded build, 1 thread', m((r) => r.threads.depthMs, 'ms'), 'ms');
  console.log('\nthreaded build in the isolated page, go movetime 4000 from the start position:');
  const one = m((r) => r.wide.threadNps[1]), four = m((r) => r.wide.threadNps[4]);
  line('1 thread', one);
  line('4 threads', four);
  console.log(`${'4 threads / 1 thread'.padEnd(44)} best ${(four.best / one.best).toFixed(2)}  median ${(four.median / one.median).toFixed(2)}`);
  console.log('\nanswer during go infinite (worst of 15 isready and 5 stop per round):');
  line('isready, single-threaded build', m((r) => r.single.readyMs, 'ms'), 'ms');
  line('stop, single-threaded build', m((r) => r.single.stopMs, 'ms'), 'ms');
  line('isready, threaded build', m((r) => r.threads.readyMs, 'ms'), 'ms');
  line('stop, threaded build', m((r) => r.threads.stopMs, 'ms'), 'ms');
  if (!hasPage) {
    console.log('\n(no build/web/index.html: the page figures are left out)');
    return;
  }
  for (const key of ['pageIsolated', 'pagePlain']) {
    const p = runs[0][key];
    console.log(`\npage, ${key === 'pageIsolated' ? 'isolated' : 'not isolated'} (${p.build} engine): ${p.requests} requests, ` +
      `${p.bytes} bytes, ${p.gzipBytes} gzipped`);
    for (const [suffix, set] of [['', cores], ['Wide', wideCores]]) {
      line(`worker created after the page starts (${set})`, m((r) => r[key + suffix].created, 'ms'), 'ms');
      line(`first engine line after the page starts (${set})`, m((r) => r[key + suffix].firstLine, 'ms'), 'ms');
    }
  }
}
