// A web test that finds something missing skips (exit 77, with its reason),
// except where make test has built the web page and found Chromium for the
// tests (QUORVANE_WEB_REQUIRED): then it fails, with the same reason. Both
// helpers the tests take it from, the engine's and the page's.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const cases = [
  // [helper, QUORVANE_WEB_REQUIRED, exit status, first word of the line]
  ['engine_lines.mjs', undefined, 77, 'skipped'],
  ['engine_lines.mjs', '1', 1, 'failed'],
  ['page_support.mjs', undefined, 77, 'skipped'],
  ['page_support.mjs', '1', 1, 'failed'],
];
for (const [helper, required, status, word] of cases) {
  const env = { ...process.env };
  delete env.QUORVANE_WEB_REQUIRED;
  if (required) env.QUORVANE_WEB_REQUIRED = required;
  const url = new URL(path.join(here, helper), 'file:').href;
  const run = spawnSync(process.execPath,
    ['--input-type=module', '-e', `import { skip } from ${JSON.stringify(url)}; skip('no build/web (make web builds it)');`],
    { env, encoding: 'utf8' });
  assert.equal(run.status, status, `${helper} with QUORVANE_WEB_REQUIRED=${required}: ${run.stdout}${run.stderr}`);
  assert.match(run.stdout, new RegExp(`^${word}: no build/web \\(make web builds it\\)`), helper);
}
console.log('skips: passed');
