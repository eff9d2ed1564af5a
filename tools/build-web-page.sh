#!/bin/sh
# Copies the play-and-analyse page (web/page) and the library files it loads
# (from web/node_modules, which `npm ci` in web/ fills) into a folder, build/web
# unless one is given. Only what the page loads is copied, so the folder
# serves as it is from any static web server.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/web}
mods=$root/web/node_modules
for m in cm-chessboard chess.js; do
  [ -d "$mods/$m" ] || { echo "build-web-page: $mods/$m is missing (run npm ci in web/)" >&2; exit 1; }
done
mkdir -p "$out"
cp -R "$root/web/page/." "$out/"
lib=$out/lib
rm -rf "$lib"
mkdir -p "$lib/cm-chessboard/assets" "$lib/chess.js"
cp -R "$mods/cm-chessboard/src" "$lib/cm-chessboard/"
# The style sheets, their source maps and the sprites; not the Sass sources.
(cd "$mods/cm-chessboard/assets" && find . -type f \( -name '*.css' -o -name '*.css.map' -o -name '*.svg' \) | tar cf - -T -) |
  (cd "$lib/cm-chessboard/assets" && tar xf -)
cp "$mods/cm-chessboard/LICENSE" "$lib/cm-chessboard/LICENSE"
# The source map names sources that are not shipped; without its comment the
# browser asks for neither.
sed '/^\/\/# sourceMappingURL=/d' "$mods/chess.js/dist/esm/chess.js" > "$lib/chess.js/chess.js"
cp "$mods/chess.js/LICENSE" "$lib/chess.js/LICENSE"
echo "build-web-page: page in $out"
