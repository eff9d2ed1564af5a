// The engine in a web worker: each message in is one input line (without
// its line end), each line the engine writes goes out as one message.
// worker.js?build=single (default) or ?build=threads, and &protocol=xboard
// for the xboard mode instead of UCI. The threaded build needs a
// cross-origin isolated page. Lines that come before the engine has loaded
// wait for it; a failure to load is reported as "info string error: ...".
'use strict';

const params = new URL(self.location.href).searchParams;
const threads = params.get('build') === 'threads';
const loaderName = threads ? 'quorvane-threads.js' : 'quorvane.js';
let engine = null;
const early = [];

function fail(reason) { postMessage('info string error: ' + reason); }

self.onmessage = function (event) {
  const line = String(event.data);
  if (engine) engine.send(line);
  else early.push(line);
};

function start(book) {
  engine = self.startQuorvane(self.createQuorvane, {
    args: params.get('protocol') === 'xboard' ? [] : ['--uci'],
    book: book,
    suspending: !threads,
    // The loader's threads load it again by this address.
    mainScriptUrlOrBlob: new URL(loaderName, self.location.href).href,
    onLine: function (line) { postMessage(line); },
    onFailure: fail,
  });
  for (const line of early) engine.send(line);
  early.length = 0;
}

(function load() {
  if (threads && !self.crossOriginIsolated) {
    fail('the threaded build needs a cross-origin isolated page (COOP and COEP headers)');
    return;
  }
  try {
    importScripts('host.js', loaderName);
  } catch (err) {
    fail('cannot load ' + loaderName + ': ' + (err && err.message || err));
    return;
  }
  // The book lies beside the page, as it lies in the engine's working folder;
  // without it the engine plays without a book.
  fetch('../quorbook.pgn')
    .then(function (r) { return r.ok ? r.arrayBuffer() : null; })
    .catch(function () { return null; })
    .then(start);
})();
