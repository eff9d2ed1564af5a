// How long the page takes to review a 40-move game (bench/review_game.pgn,
// a game of the engine's against itself at level 1600) at each of the
// review's settings, in headless Chromium: from the click on Review to the
// review shown, every position searched by a fresh single-threaded engine.
//
// node bench/web_review_bench.mjs [time:0.1 depth:10 ...]  (make web first)
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { launchChromium, loadPuppeteer, serve, sourceDir } from '../tools/web_host.mjs';

const settings = process.argv.slice(2).length ? process.argv.slice(2) : ['time:0.1', 'time:0.5', 'time:1', 'depth:8', 'depth:10', 'depth:12'];
const game = readFileSync(path.join(sourceDir, 'bench', 'review_game.pgn'), 'utf8');
const puppeteer = loadPuppeteer();
if (!puppeteer) throw new Error('puppeteer-core is missing: npm ci in web/');
const server = await serve(path.join(sourceDir, 'build', 'web'), { isolation: false });
const { browser, close } = await launchChromium(puppeteer);
try {
  const page = await browser.newPage();
  await page.goto(`${server.url}/`, { waitUntil: 'load' });
  await page.waitForFunction(() => document.body.dataset.state === 'human', { timeout: 120000 });
  await page.$eval('#pgn-input', (el, t) => { el.value = t; el.dispatchEvent(new Event('input')); }, game);
  await page.click('#pgn-form button[type=submit]');
  const moves = await page.evaluate(() => document.querySelectorAll('#moves button.move').length);
  console.log(`a game of ${moves} plies (${moves + 1} positions), the single-threaded engine in Chromium`);
  for (const setting of settings) {
    await page.select('#review-limit', setting);
    const start = performance.now();
    await page.click('#review');
    // Looked at from here: one wait in the page would outlast the browser protocol's timeout.
    while (!(await page.$eval('#review-status', (e) => e.textContent.startsWith('Review done')))) await new Promise((f) => setTimeout(f, 100));
    const ms = performance.now() - start;
    const marks = await page.evaluate(() => window.quorvane.review.result.moves.filter((m) => m.cls).length);
    console.log(`${setting.replace(':', ' ').replace(/^time (.*)$/, '$1 s a position')}: ${(ms / 1000).toFixed(1)} s (${marks} marked moves)`);
  }
} finally {
  await close();
  await server.close();
}
