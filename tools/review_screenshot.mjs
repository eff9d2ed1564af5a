// The picture of a reviewed game for docs/web.md (docs/review-page.png):
// the page in headless Chromium with a short game reviewed at depth 8, the
// move 4. Qf3?? shown, its evaluation graph and marked moves beside it.
//
// node tools/review_screenshot.mjs [out.png]   (make web first)
import path from 'node:path';
import { sourceDir } from './web_host.mjs';
import { pageWithGame, reviewLoaded } from './page_with_game.mjs';

const out = process.argv[2] || path.join(sourceDir, 'docs', 'review-page.png');
const GAME = `[Event "Casual game"]
[White "Meyer, Jonas"]
[Black "Schulz, Lena"]
[Result "0-1"]

1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qf3 Nd4 5. Qd3 d5 6. exd5 Bf5 7. Qc3 Nxc2+ 0-1
`;
const { page, close } = await pageWithGame(GAME);
try {
  await reviewLoaded(page, 'depth:8');
  await page.click('#moves button.move[data-ply="7"]');
  await new Promise((f) => setTimeout(f, 600));
  // The review beside the board: the settings, analysis and record out of the way.
  await page.evaluate(() => {
    for (const id of ['settings', 'console']) document.getElementById(id).hidden = true;
    document.querySelector('section[aria-labelledby="pgn-title"]').hidden = true;
    document.querySelector('section[aria-labelledby="analysis-title"]').hidden = true;
  });
  await page.screenshot({ path: out });
  console.log(`wrote ${out}; the annotated game:`);
  console.log(await page.$eval('#review-pgn', (t) => t.value));
} finally {
  await close();
}
