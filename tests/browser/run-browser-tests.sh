#!/usr/bin/env bash
# Runs one browser test file with node's test runner:
#   run-browser-tests.sh TEST.test.js QUILLON MAKE_FIXTURES WORK_DIR
# Exits 77 (a skip for ctest) where node, npm or chromium is missing. The first
# run installs puppeteer-core from the lock file into WORK_DIR/node_modules.
set -euo pipefail
test_file=$1 quillon=$2 make_fixtures=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
chromium=${QUILLON_CHROMIUM:-/usr/bin/chromium}

for tool in node npm; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (bash scripts/install-deps.sh installs it); no browser test ran"
    exit 77
  fi
done
if [ ! -x "$chromium" ]; then
  echo "SKIP: no chromium at $chromium (bash scripts/install-deps.sh installs it); no browser test ran"
  exit 77
fi

mkdir -p "$work"
# One install at a time, and only when the lock file changed since the last one.
(
  flock 9
  if ! cmp -s "$here/package-lock.json" "$work/package-lock.json" || [ ! -d "$work/node_modules/puppeteer-core" ]; then
    cp "$here/package.json" "$here/package-lock.json" "$work/"
    (cd "$work" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
  fi
  mkdir -p "$work/fixtures"
  "$make_fixtures" "$work/fixtures"
) 9>"$work/.install.lock"

export NODE_PATH="$work/node_modules"
export QUILLON_BINARY="$quillon" QUILLON_CHROMIUM="$chromium"
export QUILLON_BROWSER_FIXTURES="$work/fixtures"
export QUILLON_BROWSER_OUT="$work/pages"
exec node --test --test-reporter=spec "$test_file"
