// Every example of the npm package's README (npm/README.md) and of the npm
// section of docs/web.md, run as written against the package installed from
// its tgz, as a reader would copy them: the shell lines in the project
// folder (npm install from the tgz instead of the registry), each node
// script saved under the name its first line gives (else as example.js) and
// run with node, the web page's lines in headless Chromium on a server of the
// package's files, in a cross-origin isolated page and in a plain one. An example this test
// does not know fails it, so a new one gets run too.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromiumPath, launchChromium, loadPuppeteer, serve } from '../../tools/web_host.mjs';
import { installPackage, requireWebBuild, skip, sourceDir } from './engine_lines.mjs';

requireWebBuild();
const puppeteer = loadPuppeteer();
if (!puppeteer) skip('no puppeteer-core in web/node_modules (npm ci in web/)');
if (!existsSync(chromiumPath)) skip(`no Chromium at ${chromiumPath}`);

// The command lines, with what goes to their standard input and what their
// output must show.
const uci = { input: 'uci\nisready\nquit\n', output: /\nuciok\n(.*\n)*readyok\n/ };
const bench = { input: '', output: /\nNodes searched: 21397516\n/ };
const commands = new Map([
  ['npx quorvane', uci],
  ['npx quorvane --threads 4', uci],
  ['npx quorvane --threads 4 --hash 128', uci],
  ['npx quorvane bench', bench],
  ['npx quorvane --threads 4 bench', bench],
  ['npx quorvane --help', { input: '', output: /^Usage: npx quorvane / }],
  // games.pgn: written into the project below.
  ['npx quorvane annotate --depth 8 games.pgn', { input: '', output: /\[Annotator "Quorvane \S+ \(classic search, depth 8\)"\]\n(.*\n)*.*4\. Qf3 \$4/ }],
]);
// The node scripts, by the file name of their first line.
const scripts = new Map([
  ['example.mjs', /\nuciok\n(.*\n)*bestmove [a-h][1-8][a-h][1-8].*\n0\n$/],
  ['example.cjs', /^bestmove d1d8( |\n)/],
  ['review.mjs', /\nQf3 blunder Qxf7#\n1\n$/],
]);

const readme = readFileSync(path.join(sourceDir, 'npm', 'README.md'), 'utf8');
const blocks = [...readme.matchAll(/^```(\w*)\n([\s\S]*?)^```$/gm)].map((m) => ({ lang: m[1], code: m[2] }));
const webDoc = readFileSync(path.join(sourceDir, 'docs', 'web.md'), 'utf8');
const npmSection = webDoc.slice(webDoc.indexOf('## The npm package'), webDoc.indexOf('\n## ', webDoc.indexOf('## The npm package') + 1));
assert.ok(npmSection.length > 0, 'docs/web.md has an npm section');
const docCommands = [...npmSection.matchAll(/`(npx quorvane[^`]*)`/g)].map((m) => m[1]);
assert.ok(blocks.length >= 3 && docCommands.length >= 1, 'found the examples');

const work = mkdtempSync(path.join(tmpdir(), 'quorvane-readme-'));
let chromium = null;
try {
  const user = installPackage(work);
  writeFileSync(path.join(user, 'games.pgn'), '[Event "Casual game"]\n\n1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qf3 Nd4 0-1\n');
  const env = { ...process.env, npm_config_offline: 'true', npm_config_update_notifier: 'false' };
  const ran = new Set();

  function runCommand(line, where) {
    if (line === 'npm install quorvane') return;  // done above, from the tgz
    const known = commands.get(line);
    assert.ok(known, `${where}: the example "${line}" is not known to this test`);
    const run = spawnSync('sh', ['-c', line], { cwd: user, env, input: known.input, encoding: 'utf8', timeout: 300000 });
    const what = `${where}: ${line}: exit ${run.status}\n${run.stdout}${run.stderr}`;
    assert.equal(run.status, 0, what);
    assert.match(run.stdout, known.output, what);
    ran.add(line);
  }

  const pageExamples = [];
  for (const { lang, code } of blocks) {
    if (lang === 'sh') {
      for (const line of code.split('\n')) {
        const command = line.replace(/\s+#.*$/, '').trim();
        if (command) runCommand(command, 'npm/README.md');
      }
    } else if (lang === 'js' && !code.includes('new Worker(')) {
      // Saved under the name of its first line, else as a plain .js file.
      const name = /^\/\/ (\S+\.[cm]?js)\n/.exec(code)?.[1] ?? 'example.js';
      assert.ok(name === 'example.js' || scripts.has(name), `npm/README.md: the script ${name} is not known to this test`);
      writeFileSync(path.join(user, name), code);
      const run = spawnSync('node', [name], { cwd: user, env, encoding: 'utf8', timeout: 120000 });
      const what = `npm/README.md: node ${name}: exit ${run.status}\n${run.stdout}${run.stderr}`;
      assert.equal(run.status, 0, what);
      if (scripts.has(name)) assert.match(run.stdout, scripts.get(name), what);
      ran.add(name);
    } else if (lang === 'js') {
      pageExamples.push(code);
    } else {
      assert.fail(`npm/README.md: a ${lang || 'plain'} block this test does not know how to run:\n${code}`);
    }
  }
  for (const line of docCommands) runCommand(line, 'docs/web.md');

  // The page's lines: the package's engine/ and quorbook.pgn side by side on
  // a static server, the lines in a page there; they log what the engine says.
  assert.equal(pageExamples.length, 1, 'one example for web pages');
  chromium = await launchChromium(puppeteer);
  for (const isolation of [true, false]) {
    const server = await serve(path.join(user, 'node_modules', 'quorvane'), { isolation });
    try {
      const page = await chromium.browser.newPage();
      const lines = [];
      const problems = [];
      let sawUciok;
      const uciok = new Promise((resolve) => { sawUciok = resolve; });
      page.on('console', (m) => {
        if (m.type() === 'log') lines.push(m.text());
        else problems.push(`console ${m.type()}: ${m.text()}`);
        if (m.text() === 'uciok') sawUciok();
      });
      page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
      await page.goto(`${server.url}/blank.html`);
      await page.addScriptTag({ content: pageExamples[0] });
      let timer;
      await Promise.race([uciok, new Promise((resolve) => { timer = setTimeout(resolve, 60000); })]);
      clearTimeout(timer);
      const what = `npm/README.md: the page example, ${isolation ? 'isolated' : 'plain'} page:\n${lines.join('\n')}\n${problems.join('\n')}`;
      assert.ok(lines.includes('uciok') && lines.some((l) => l.startsWith('id name Quorvane')), what);
      assert.deepEqual(problems, [], what);
      await page.close();
    } finally {
      await server.close();
    }
  }
  for (const done of [...commands.keys(), ...scripts.keys()]) {
    assert.ok(ran.has(done), `an example no longer in the docs: ${done}`);
  }
  console.log(`npm examples: ${ran.size} commands and scripts and the page example passed`);
} finally {
  if (chromium) await chromium.close();
  rmSync(work, { recursive: true, force: true });
}
