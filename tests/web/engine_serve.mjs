// make serve-web's server (tools/serve_web.py) as a browser meets it: with
// the two headers that make a page cross-origin isolated (or without them
// on --no-isolation), WebAssembly as application/wasm, the address printed.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import path from 'node:path';
import readline from 'node:readline';
import { requireWebBuild, skip, sourceDir, webDir } from './engine_lines.mjs';

requireWebBuild();

async function headersFrom(extraArgs) {
  const server = spawn('python3', [path.join(sourceDir, 'tools', 'serve_web.py'), webDir, '--port', '0', '--quiet',
    ...extraArgs], { stdio: ['ignore', 'pipe', 'inherit'] });
  server.on('error', () => skip('no python3'));
  try {
    const first = await new Promise((resolve) => readline.createInterface({ input: server.stdout }).once('line', resolve));
    const url = /at (http:\/\/127\.0\.0\.1:\d+\/)/.exec(first)?.[1];
    assert.ok(url, `no address in: ${first}`);
    const worker = await fetch(new URL('engine/worker.js', url));
    const wasm = await fetch(new URL('engine/quorvane.wasm', url));
    assert.equal(worker.status, 200);
    assert.equal(wasm.headers.get('content-type'), 'application/wasm');
    assert.equal((await wasm.arrayBuffer()).byteLength > 0, true);
    return worker.headers;
  } finally {
    server.kill();
  }
}

const isolated = await headersFrom([]);
assert.equal(isolated.get('cross-origin-opener-policy'), 'same-origin');
assert.equal(isolated.get('cross-origin-embedder-policy'), 'require-corp');
const plain = await headersFrom(['--no-isolation']);
assert.equal(plain.get('cross-origin-opener-policy'), null);
assert.equal(plain.get('cross-origin-embedder-policy'), null);
console.log('serve_web.py: passed');
