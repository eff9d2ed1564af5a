#!/bin/bash
# Builds the Debian package quorvane_<version>_<arch>.deb with debhelper
# (debian/) into OUTDIR (default build/deb), outside the source tree: the
# sources are copied to OUTDIR/quorvane-<version>, where debian/changelog is
# written with the version the engine prints (engine/driver/version.h) and
# the newest entry of CHANGES, and dpkg-buildpackage runs there. Prints the
# package's path on the last line.
# Environment: JOBS (parallel compile jobs, default: the number of cores).
set -e -o pipefail
cd "$(dirname "$0")/.."
out=${1:-build/deb}
mkdir -p "$out"
out=$(cd "$out" && pwd)

version=$(sed -n 's/^constexpr const char\* engineVersion = "\([0-9.]*\)";$/\1/p' engine/driver/version.h)
[ -n "$version" ] || { echo "build-deb: no version in engine/driver/version.h" >&2; exit 1; }
# DEB_HOST_ARCH (e.g. arm64) builds the package for another architecture with
# Debian's cross-building support (dpkg-buildpackage -a and the cross compiler).
build_arch=$(dpkg --print-architecture)
arch=${DEB_HOST_ARCH:-$build_arch}

# The packages the build needs (debian/control's Build-Depends, the packaging
# tools and a compiler; for another architecture Debian's cross compiler),
# installed here when run as root, as the test command's are; another user is
# told what to install.
need_packages() {
  local missing="" p
  for p in "$@"; do
    dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null | grep -q '^ii' || missing="$missing $p"
  done
  [ -n "$missing" ] || return 0
  if [ "$(id -u)" != 0 ]; then
    echo "build-deb: missing packages:$missing (install them: apt-get install$missing, or run make deb as root)" >&2
    exit 1
  fi
  echo "build-deb: installing$missing"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
}
need_packages debhelper dpkg-dev cmake g++ make
cross=()
if [ "$arch" != "$build_arch" ]; then
  cross=(-a "$arch")
  need_packages "g++-$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_TYPE 2>/dev/null)"
fi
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

# The changelog's items: the newest entry of CHANGES, which must be this
# version's, so that the package's changelog and CHANGES say the same. Its
# date: the last commit's, so that a rebuild gives the same package; the
# build time without git.
newest=$(sed -n 's/^Quorvane \([0-9][0-9.]*\) (.*)$/\1/p' CHANGES | head -n 1)
[ "$newest" = "$version" ] || {
  echo "build-deb: the newest entry of CHANGES is ${newest:-missing}, the engine's version $version" >&2; exit 1; }
items=$(awk -v head="Quorvane $version (" 'index($0, head) == 1 { on = 1; next }
  on && /^Quorvane / { exit }
  on && /^  [*] / { item = 1 }
  on && item && /./ { print }' CHANGES)
when=$(git log -1 --format=%ct 2>/dev/null || date +%s)
cat >"$stage/debian/changelog" <<EOF
quorvane ($version) unstable; urgency=medium

$items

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
