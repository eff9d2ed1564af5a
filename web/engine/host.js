// Starts the engine from its emscripten loader and joins it to lines of
// text: a line in is one input line of the engine, each line the engine
// writes comes out as one call. Shared by the web worker (worker.js) and by
// node (the npm package); a classic script there, a CommonJS module here.
(function (root) {
  'use strict';

  // factory: createQuorvane of quorvane.js or quorvane-threads.js.
  // options: args (the command line, e.g. ['--uci']), book (the bytes of
  // quorbook.pgn, or null), onLine(line) for standard output, onErrorLine(line)
  // for standard error (default onLine), onExit(status), onFailure(reason),
  // suspending (true for the single-threaded build, whose engine suspends
  // into the event loop), files ({ path: bytes }: files the engine can open
  // by those names, such as the PGN files of "annotate"), and what the loader
  // needs where it runs: wasmBinary, mainScriptUrlOrBlob.
  function startQuorvane(factory, options) {
    const waiting = [];  // lines sent before the engine has started
    let module = null;
    let ended = false;
    const fail = options.onFailure || function () {};

    function put(line) {
      const length = module.lengthBytesUTF8(line);
      const text = module._malloc(length + 1);
      module.stringToUTF8(line, text, length + 1);
      const taken = module._quorvaneInput(text, length);
      module._free(text);
      return !!taken;
    }

    function give(line) {
      if (!put(line)) fail('input line dropped: the engine has too much input waiting');
    }

    // A main that has suspended and resumed returns to the event loop, not to
    // the loader's call, so the single-threaded build's main is called here,
    // as an asynchronous call whose end is the engine's exit.
    function runSuspendingMain() {
      const args = ['quorvane'].concat(options.args || []);
      const argv = module._malloc(4 * (args.length + 1));
      args.forEach(function (arg, i) {
        const length = module.lengthBytesUTF8(arg) + 1;
        const text = module._malloc(length);
        module.stringToUTF8(arg, text, length);
        module.HEAP32[(argv >> 2) + i] = text;
      });
      module.HEAP32[(argv >> 2) + args.length] = 0;
      module.ccall('main', 'number', ['number', 'number'], [args.length, argv], { async: true })
        .then(function (status) { if (options.onExit) options.onExit(status); },
          function (err) { fail(String(err && err.message || err)); });
    }

    const config = {
      arguments: options.args || [],
      noInitialRun: !!options.suspending,
      print: function (line) { options.onLine(line); },
      printErr: function (line) { (options.onErrorLine || options.onLine)(line); },
      preRun: [function (m) {
        if (options.book) m.FS.writeFile('/quorbook.pgn', new Uint8Array(options.book));
        for (const name of Object.keys(options.files || {})) {
          const parts = name.split('/').filter(function (p) { return p; });
          let folder = '';
          for (const part of parts.slice(0, -1)) {
            folder += '/' + part;
            try { m.FS.mkdir(folder); } catch (e) { /* there already */ }
          }
          m.FS.writeFile('/' + parts.join('/'), new Uint8Array(options.files[name]));
        }
      }],
      onRuntimeInitialized: function () {
        module = config;
        for (const line of waiting) give(line);
        waiting.length = 0;
        if (ended) module._quorvaneInputEnd();
        if (options.suspending) runSuspendingMain();
      },
      onExit: function (status) { if (options.onExit) options.onExit(status); },
      // The engine's exit ends the engine, never the program around it.
      quit: function () {},
      onAbort: function (reason) { fail(String(reason)); },
    };
    if (options.wasmBinary) config.wasmBinary = options.wasmBinary;
    if (options.mainScriptUrlOrBlob) config.mainScriptUrlOrBlob = options.mainScriptUrlOrBlob;
    const started = factory(config);
    if (started && started.catch) started.catch(function (err) { fail(String(err && err.message || err)); });

    return {
      // One input line, without its line end.
      send: function (line) {
        line = String(line);
        if (module) give(line);
        else waiting.push(line);
      },
      // One input line if the engine has room for it now; false (nothing
      // sent) when its input queue is full or it has not started yet.
      offer: function (line) {
        return !!module && put(String(line));
      },
      // No more input: the engine ends as at the end of standard input.
      end: function () {
        ended = true;
        if (module) module._quorvaneInputEnd();
      },
    };
  }

  if (typeof module === 'object' && module.exports) module.exports = { startQuorvane: startQuorvane };
  else root.startQuorvane = startQuorvane;
})(typeof self !== 'undefined' ? self : this);
