#!/usr/bin/env bash
# Builds the two Debian packages from a Release build of its own and checks
# them: the command-line package names no Qt library, and lintian finds no
# errors (its warnings are listed).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-packages}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=OFF -DQUILLON_GUI=ON \
  -DCMAKE_INSTALL_PREFIX=/usr "${launcher[@]}" >/dev/null
cmake --build "$build"
(cd "$build" && rm -f ./*.deb && cpack >/dev/null)

cli=$(ls "$build"/quillon_*.deb)
window=$(ls "$build"/quillon-window_*.deb)
status=0
if dpkg-deb -I "$cli" | grep -i 'qt'; then
  echo "FAIL: $cli names a Qt library" >&2
  status=1
fi
dpkg-deb -I "$window" | grep -q 'Depends:.*quillon (= ' || { echo "FAIL: $window does not depend on quillon" >&2; status=1; }
for deb in "$cli" "$window"; do
  echo "== $(basename "$deb")"
  dpkg-deb -I "$deb" | sed -n 's/^ \(Package\|Version\|Depends\|Recommends\):/  &/p'
  dpkg-deb -c "$deb" | awk '{print "  " $6}'
  report=$(lintian --tag-display-limit 0 "$deb" 2>&1 || true)
  echo "$report" | sed 's/^/  lintian: /'
  if echo "$report" | grep -q '^E:'; then
    echo "FAIL: lintian reports errors for $deb" >&2
    status=1
  fi
done
exit $status
