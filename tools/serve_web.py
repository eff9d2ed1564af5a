#!/usr/bin/env python3
"""Serves the web build (build/web) on localhost for a browser.

With the two headers that make the page cross-origin isolated
(Cross-Origin-Opener-Policy: same-origin, Cross-Origin-Embedder-Policy:
require-corp) the page can use shared memory and runs the threaded engine;
--no-isolation leaves them out, as a plain static host would, and the page
runs the single-threaded engine.
"""
import argparse
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    isolation = True
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".mjs": "text/javascript",
        ".pgn": "application/vnd.chess-pgn",
    }

    def end_headers(self):
        if self.isolation:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        # A rebuilt engine must not meet an old loader from the cache.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if not self.server.quiet:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", nargs="?", default="build/web", help="folder to serve (default build/web)")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080, help="port (default 8080; 0 picks a free one)")
    parser.add_argument("--no-isolation", action="store_true", help="serve without the COOP/COEP headers")
    parser.add_argument("--quiet", action="store_true", help="log no requests")
    args = parser.parse_args()
    if not os.path.isdir(args.folder):
        sys.exit(f"serve_web.py: no folder {args.folder} (make web builds it)")
    handler = functools.partial(Handler, directory=args.folder)
    Handler.isolation = not args.no_isolation
    server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    server.quiet = args.quiet
    host, port = server.server_address[:2]
    mode = "without isolation headers: single-threaded engine" if args.no_isolation else "cross-origin isolated: threaded engine"
    print(f"Serving {args.folder} at http://{host}:{port}/ ({mode}); Ctrl-C stops", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
