#!/bin/bash
# Builds the Debian package quorvane_<version>_<arch>.deb with debhelper
# (debian/) into OUTDIR (default build/deb), outside the source tree: the
# sources are copied to OUTDIR/quorvane-<version>, where debian/changelog is
# written with the version the engine prints (engine/driver/version.h), and
# dpkg-buildpackage runs there. Prints the package's path on the last line.
# Environment: JOBS (parallel compile jobs, default: the number of cores).
set -e -o pipefail
cd "$(dirname "$0")/.."
out=${1:-build/deb}
mkdir -p "$out"
out=$(cd "$out" && pwd)

version=$(sed -n 's/^constexpr const char\* engineVersion = "\([0-9.]*\)";$/\1/p' engine/driver/version.h)
[ -n "$version" ] || { echo "build-deb: no version in engine/driver/version.h" >&2; exit 1; }
for tool in dpkg-buildpackage dh dpkg-architecture; do
  command -v "$tool" >/dev/null || { echo "build-deb: $tool missing (packages dpkg-dev, debhelper)" >&2; exit 1; }
done
# DEB_HOST_ARCH (e.g. arm64) builds the package for another architecture with
# Debian's cross-building support (dpkg-buildpackage -a and the cross compiler).
build_arch=$(dpkg-architecture -qDEB_BUILD_ARCH)
arch=${DEB_HOST_ARCH:-$build_arch}
cross=()
[ "$arch" = "$build_arch" ] || cross=(-a "$arch")
stage="$out/quorvane-$version"
rm -rf "$stage" "$out"/quorvane_* "$out"/quorvane-dbgsym_*
mkdir -p "$stage"

# The sources: the files git knows (a clean checkout's files, with their
# changes), else the whole tree without the build folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d "" f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf - | tar -xf - -C "$stage"
else
  tar --exclude=./build --exclude=./.git -cf - . | tar -xf - -C "$stage"
fi

# The changelog's date: the last commit's, so that a rebuild gives the same
# package; the build time without git.
when=$(git log -1 --format=%ct 2>/dev/null || date +%s)
cat >"$stage/debian/changelog" <<EOF
quorvane ($version) unstable; urgency=medium

  * Quorvane $version.

 -- Quorvane developers <quorvane@example.org>  $(date -u -R -d "@$when")
EOF

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
log="$out/build.log"
echo "build-deb: building quorvane $version for $arch (log: $log)"
if ! (cd "$stage" && SOURCE_DATE_EPOCH=$when DEB_BUILD_OPTIONS="parallel=$jobs noautodbgsym" \
      dpkg-buildpackage -b -us -uc "${cross[@]}") >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "build-deb: dpkg-buildpackage failed (whole log: $log)" >&2
  exit 1
fi
deb="$out/quorvane_${version}_$arch.deb"
[ -f "$deb" ] || { echo "build-deb: $deb was not made" >&2; exit 1; }
echo "$deb"
