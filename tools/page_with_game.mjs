// The page (build/web, served plainly) in headless Chromium with a game
// loaded from PGN, for the tools that review a game there: the benchmark of
// a review and the picture for the docs. close() ends both.
import path from 'node:path';
import { launchChromium, loadPuppeteer, serve, sourceDir } from './web_host.mjs';

export async function pageWithGame(pgn, viewport = { width: 1280, height: 900 }) {
  const puppeteer = loadPuppeteer();
  if (!puppeteer) throw new Error('puppeteer-core is missing: npm ci in web/');
  const server = await serve(path.join(sourceDir, 'build', 'web'), { isolation: false });
  const { browser, close } = await launchChromium(puppeteer);
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
  await page.goto(`${server.url}/`, { waitUntil: 'load' });
  await page.waitForFunction(() => document.body.dataset.state === 'human', { timeout: 120000 });
  await page.$eval('#pgn-input', (el, t) => { el.value = t; el.dispatchEvent(new Event('input')); }, pgn);
  await page.click('#pgn-form button[type=submit]');
  return { page, close: async () => { await close(); await server.close(); } };
}

// Reviews the game loaded at a setting of the review's list ("depth:8",
// "time:0.5"); resolves once the review is shown. Looked at from here: one
// wait in the page would outlast the browser protocol's timeout.
export async function reviewLoaded(page, setting) {
  await page.select('#review-limit', setting);
  await page.click('#review');
  while (!(await page.$eval('#review-status', (e) => e.textContent.startsWith('Review done')))) {
    await new Promise((f) => setTimeout(f, 100));
  }
}
