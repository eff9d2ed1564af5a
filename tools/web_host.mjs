// Serving the web build to headless Chromium, for the engine's web tests and
// bench/web_bench.mjs: a static server for build/web on a free localhost
// port (with or without the cross-origin isolation headers) that also serves
// a blank page, /blank.html, for driving the worker without the page, and a
// Chromium started through puppeteer-core from web/node_modules with
// Debian's /usr/bin/chromium (no browser is ever downloaded).
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { existsSync, readFileSync, statSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.json': 'application/json', '.svg': 'image/svg+xml', '.png': 'image/png',
  '.pgn': 'application/vnd.chess-pgn',
};

// Serves folder; resolves to { url, requests, close() }, requests being
// every path asked for with its status.
export function serve(folder, { isolation = true } = {}) {
  const requests = [];
  const server = createServer((req, res) => {
    const urlPath = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const headers = { 'Cache-Control': 'no-cache' };
    if (isolation) {
      headers['Cross-Origin-Opener-Policy'] = 'same-origin';
      headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
    }
    let body = null;
    if (urlPath === '/blank.html') {
      body = Buffer.from('<!doctype html><meta charset="utf-8"><title>blank</title><link rel="icon" href="data:,">');
      headers['Content-Type'] = 'text/html';
    } else {
      let file = path.join(folder, path.normalize(urlPath));
      if (file.startsWith(folder) && existsSync(file) && statSync(file).isDirectory()) file = path.join(file, 'index.html');
      if (file.startsWith(folder) && existsSync(file) && statSync(file).isFile()) {
        body = readFileSync(file);
        headers['Content-Type'] = types[path.extname(file)] || 'application/octet-stream';
      }
    }
    requests.push({ path: urlPath, status: body ? 200 : 404 });
    res.writeHead(body ? 200 : 404, headers);
    res.end(body || 'not found');
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}`,
        requests,
        close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
      });
    });
  });
}

// puppeteer-core from the web folder's packages, or null when they are not
// installed (npm ci in web/).
export function loadPuppeteer() {
  try {
    return createRequire(path.join(sourceDir, 'web', 'package.json'))('puppeteer-core');
  } catch {
    return null;
  }
}

// A headless Chromium with a fresh profile; close() also removes the profile.
export async function launchChromium(puppeteer) {
  const profile = mkdtempSync(path.join(tmpdir(), 'quorvane-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromiumPath, headless: true, args, userDataDir: profile });
  return {
    browser,
    close: async () => {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
