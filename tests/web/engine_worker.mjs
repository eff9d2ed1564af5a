// The web worker in headless Chromium, as a page uses it (the worker
// contract in web/engine/README.md), for both builds: lines posted before the
// engine has loaded, the book fetched beside the page, isready and stop
// during go infinite and ponderhit during go ponder (the single-threaded
// build lets them in by suspending into the worker's event loop), the bench
// signature, four threads in the isolated page; and, in a page without the
// isolation headers, the single-threaded build in the xboard mode and the
// threaded one refused with an error line. Nothing may go to the console.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { chromiumPath, launchChromium, loadPuppeteer, serve } from '../../tools/web_host.mjs';
import { LineLog, requireWebBuild, skip, webDir } from './engine_lines.mjs';

requireWebBuild();
const puppeteer = loadPuppeteer();
if (!puppeteer) skip('no puppeteer-core in web/node_modules (npm ci in web/)');
if (!existsSync(chromiumPath)) skip(`no Chromium at ${chromiumPath}`);

const problems = [];
const logs = new Map();

async function openPage(browser, server) {
  const page = await browser.newPage();
  page.on('console', (m) => { if (m.type() === 'error' || m.type() === 'warning') problems.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
  await page.exposeFunction('engineLine', (id, line) => logs.get(id).add(line));
  await page.goto(`${server.url}/blank.html`);
  return page;
}

// A worker in the page; returns its log and a sender of lines.
async function startWorker(page, query, firstLines = []) {
  const id = `${query} ${logs.size}`;
  logs.set(id, new LineLog());
  await page.evaluate((id, query, firstLines) => {
    self.workers = self.workers || {};
    const w = new Worker(`engine/worker.js?${query}`);
    w.onmessage = (e) => self.engineLine(id, e.data);
    w.onerror = (e) => self.engineLine(id, `worker error: ${e.message}`);
    for (const line of firstLines) w.postMessage(line);
    self.workers[id] = w;
  }, id, query, firstLines);
  const send = (line) => page.evaluate((id, line) => self.workers[id].postMessage(line), id, line);
  return { log: logs.get(id), send };
}

async function uciInWorker(page, build) {
  const { log, send } = await startWorker(page, `build=${build}`, ['uci', 'isready']);
  await log.waitFor('id name Quorvane');
  await log.waitFor('uciok');
  await log.waitFor('readyok');
  await send('position startpos');
  await send('go depth 6');
  await log.waitFor('info string book move');
  await log.waitFor('bestmove');

  await send('setoption name OwnBook value false');
  await send('position startpos moves d2d4');
  const infinite = log.mark();
  await send('go infinite');
  await log.waitFor('info depth 6');
  await send('isready');
  await log.waitFor('readyok');
  assert.ok(!log.since(infinite).some((l) => l.startsWith('bestmove')), `${build}: go infinite ended before stop`);
  const stopAt = Date.now();
  await send('stop');
  await log.waitFor(/^bestmove [a-h][1-8][a-h][1-8]/);
  console.log(`${build}: stop answered after ${Date.now() - stopAt} ms`);

  await send('setoption name Ponder value true');
  await send('position startpos moves d2d4 d7d5');
  const ponder = log.mark();
  await send('go ponder wtime 3000 btime 3000');
  await log.waitFor('info depth 5');
  assert.ok(!log.since(ponder).some((l) => l.startsWith('bestmove')), `${build}: go ponder ended before ponderhit`);
  await send('ponderhit');
  await log.waitFor('bestmove');

  await send('bench');
  await log.waitFor('Nodes searched: 21397516', 300000);

  if (build === 'threads') {
    await send('setoption name Threads value 4');
    await send('position startpos');
    await send('go infinite');
    await log.waitFor('info depth 8');
    await send('stop');
    await log.waitFor('bestmove');
  }
}

const isolated = await serve(webDir, { isolation: true });
const plain = await serve(webDir, { isolation: false });
const chromium = await launchChromium(puppeteer);
try {
  const page = await openPage(chromium.browser, isolated);
  assert.equal(await page.evaluate(() => self.crossOriginIsolated), true);
  await uciInWorker(page, 'single');
  await uciInWorker(page, 'threads');

  const plainPage = await openPage(chromium.browser, plain);
  assert.equal(await plainPage.evaluate(() => self.crossOriginIsolated), false);
  const xboard = await startWorker(plainPage, 'build=single&protocol=xboard', ['xboard', 'protover 2']);
  await xboard.log.waitFor(/^feature .*done=1/);
  for (const line of ['new', 'st 1', 'e2e4']) await xboard.send(line);
  await xboard.log.waitFor(/^move [a-h][1-8][a-h][1-8]/);
  const refused = await startWorker(plainPage, 'build=threads', ['uci']);
  await refused.log.waitFor(/^info string error: .*cross-origin isolated/);

  assert.deepEqual(problems, []);
  const failed = [...isolated.requests, ...plain.requests].filter((r) => r.status !== 200);
  assert.deepEqual(failed, []);
  console.log('worker in Chromium: passed');
} finally {
  await chromium.close();
  await isolated.close();
  await plain.close();
}
