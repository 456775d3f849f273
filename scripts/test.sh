#!/usr/bin/env bash
# Builds Quillon and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_TESTS=ON -DQUILLON_GUI=ON >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j2
