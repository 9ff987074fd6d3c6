#!/usr/bin/env bash
# scripts/wine-tests.sh: the i386 stage of ./test. In the i386 root (scripts/i386-root.sh, made
# once and kept): builds the library, its tests and the 16-bit module for Wine in build-i386/,
# runs every test there (the 16-bit programs under Wine among them, the windowed one under an X
# server of its own, the Debian packages too), keeps the i386 packages in build-i386/packages/ and
# runs a 16-bit program on the module as mervant-wine installs it. Needs root (chroot, mount).
# Its last line counts the tests: "i386: N passed, 0 failed, M skipped".
set -euo pipefail
source "$(dirname "$0")/setup.sh"
source "$MERVANT_ROOT/scripts/i386-root.sh"
if [ "$(id -u)" -ne 0 ]; then
  echo "i386: skipped, the i386 root needs root" >&2
  echo "i386: 0 passed, 0 failed, 0 skipped"
  exit 0
fi
mervant_i386_root

mervant_in_i386_root '
set -euo pipefail
cd /src
source scripts/setup.sh
source scripts/xvfb.sh
jobs="$(nproc)"
mervant_build build-i386 -DMERVANT_TESTS=ON --
mervant_start_xvfb
export MERVANT_TEST_DISPLAY="$MERVANT_XVFB_DISPLAY"
log="$(mktemp)"
env -u DISPLAY setsid -w ctest --test-dir build-i386 --output-on-failure --no-tests=error -j "$jobs" </dev/null | tee "$log"
grep -q "tests passed, 0 tests failed" "$log"
skipped="$(grep -c "(Skipped)" "$log" || true)"
passed=$(( $(sed -n "s/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p" "$log") - skipped ))
rm -f "$log"
# The picture of the windowed program with its box, for the README.
cp build-i386/wine/wine-program-with-box.png build-i386/

# The cost of a call from a 16-bit program, against lstrlen of KERNEL (a measurement: it fails
# nothing; docs/benchmarks.md).
bash wine/tests/wine_run.sh /src/build-i386/wine --call-cost

# The i386 packages, which the packages test has built (and installed into a fresh root), in
# build-i386/packages/; and a program on the module where mervant-wine puts it, through WINEPATH.
rm -rf build-i386/packages
mkdir build-i386/packages
find build-i386/tests/install -path "*/packages/*_i386.deb" -exec cp {} build-i386/packages/ \;
staged="$(mktemp -d)"
for package in build-i386/packages/libmervant0_*_i386.deb build-i386/packages/mervant-wine_*_i386.deb; do
  dpkg-deb -x "$package" "$staged"
done
module_dir="$(dirname "$(find "$staged" -name mervant.dll16)")"
library_dir="$(dirname "$(find "$staged" -name "libmervant.so.0")")"
program="$(mktemp -d)"
cp build-i386/wine/call_cost.exe "$program/"
(
  cd "$program"
  export WINEPREFIX=/src/build-i386/wine/prefix WINEDEBUG=-all LD_LIBRARY_PATH="$library_dir"
  export WINEPATH="Z:$(echo "$module_dir" | tr / "\\\\")"
  timeout 120 wine call_cost.exe </dev/null
  grep -q "^calls=" call_cost.out
)
rm -rf "$staged" "$program"
passed=$((passed + 1))
echo "mervant-wine: a 16-bit program ran on the module where the package installs it"
ls build-i386/packages/*.deb
echo "i386: $passed passed, 0 failed, $skipped skipped"
'
