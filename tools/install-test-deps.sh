#!/bin/sh
# Installs the Debian packages the test suite needs, when run as root and
# something is missing. As another user it only reports what is missing.
set -e
# Engine matches under xboard need a virtual X display and an opponent, and
# polyglot for the UCI mode; the package test builds, checks and installs the
# Debian package.
packages="cmake g++ make libgtest-dev clang libclang-rt-14-dev llvm-14 python3 xboard xvfb xauth xfonts-base fairymax polyglot"
packages="$packages debhelper dpkg-dev fakeroot lintian man-db"
# The Windows build: clang and lld cross-compile it with the runtime of
# mingw-w64 (clang 16 makes a faster engine than clang 14), wine runs its
# tests.
packages="$packages g++-mingw-w64-x86-64-posix lld clang-16 lld-16 wine wine64"
# The other Linux processors: Debian's cross compilers build the engine for
# them (statically linked), qemu-user runs it.
packages="$packages g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-i686-linux-gnu"
packages="$packages g++-powerpc64le-linux-gnu g++-s390x-linux-gnu g++-riscv64-linux-gnu qemu-user"
# The web build: emscripten compiles the engine to WebAssembly, headless
# Chromium runs the page and the worker in the tests.
packages="$packages emscripten chromium"
# npm installs the page's libraries (npm ci in web/) and packs the npm
# package; Debian's, unless a node from elsewhere brought its own.
command -v npm >/dev/null 2>&1 || packages="$packages npm"
missing=""
for p in $packages; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
else
  echo "missing packages:$missing (run as root to install them)" >&2
fi
