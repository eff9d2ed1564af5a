// How long the page takes to review a 40-move game (bench/review_game.pgn,
// a game of the engine's against itself at level 1600) at each of the
// review's settings, in headless Chromium: from the click on Review to the
// review shown, every position searched by a fresh single-threaded engine.
//
// node bench/web_review_bench.mjs [time:0.1 depth:10 ...]  (make web first)
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { sourceDir } from '../tools/web_host.mjs';
import { pageWithGame, reviewLoaded } from '../tools/page_with_game.mjs';

const settings = process.argv.slice(2).length ? process.argv.slice(2)
  : ['time:0.1', 'time:0.5', 'time:1', 'time:2', 'depth:8', 'depth:10', 'depth:12'];
const game = readFileSync(path.join(sourceDir, 'bench', 'review_game.pgn'), 'utf8');
const { page, close } = await pageWithGame(game);
try {
  const moves = await page.evaluate(() => document.querySelectorAll('#moves button.move').length);
  console.log(`a game of ${moves} plies (${moves + 1} positions), the single-threaded engine in Chromium`);
  for (const setting of settings) {
    const start = performance.now();
    await reviewLoaded(page, setting);
    const ms = performance.now() - start;
    const marks = await page.evaluate(() => window.quorvane.review.result.moves.filter((m) => m.cls).length);
    console.log(`${setting.replace(':', ' ').replace(/^time (.*)$/, '$1 s a position')}: ${(ms / 1000).toFixed(1)} s (${marks} marked moves)`);
  }
} finally {
  await close();
}
