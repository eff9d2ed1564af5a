// Assembles the npm package from npm/ (package.json, README, the node API
// and command), the web build's engine files (make web) and the opening
// book into build/npm/package, with the engine's version, and packs it:
// build/npm/quorvane-<version>.tgz (or into the folder given as the first
// argument). Prints the file name.
import { cpSync, mkdirSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const web = path.join(root, 'build', 'web', 'engine');
const out = path.resolve(process.argv[2] || path.join(root, 'build', 'npm'));
const pkgDir = path.join(out, 'package');
const engineFiles = ['quorvane.js', 'quorvane.wasm', 'quorvane-threads.js', 'quorvane-threads.wasm',
  'quorvane-threads.worker.js', 'worker.js', 'host.js'];

const version = /engineVersion = "([0-9.]+)"/.exec(readFileSync(path.join(root, 'engine/driver/version.h'), 'utf8'))[1];
for (const f of engineFiles) {
  if (!existsSync(path.join(web, f))) {
    console.error(`build_npm.mjs: ${path.join(web, f)} is missing (make web builds it)`);
    process.exit(1);
  }
}
rmSync(pkgDir, { recursive: true, force: true });
mkdirSync(path.join(pkgDir, 'engine'), { recursive: true });
cpSync(path.join(root, 'npm'), pkgDir, { recursive: true });
for (const f of engineFiles) cpSync(path.join(web, f), path.join(pkgDir, 'engine', f));
cpSync(path.join(root, 'quorbook.pgn'), path.join(pkgDir, 'quorbook.pgn'));
const pkg = JSON.parse(readFileSync(path.join(pkgDir, 'package.json'), 'utf8'));
pkg.version = version;
writeFileSync(path.join(pkgDir, 'package.json'), JSON.stringify(pkg, null, 2) + '\n');
const packed = execFileSync('npm', ['pack', '--silent', '--pack-destination', out], { cwd: pkgDir, encoding: 'utf8' })
  .trim().split('\n').pop();
console.log(path.join(out, packed));
