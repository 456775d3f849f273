#!/usr/bin/env bash
# Builds the library, the command line and the tests with ThreadSanitizer into
# build-tsan/, runs the tests, then converts every workbook of the corpus
# (../shared/corpus, or $QUILLON_SHARED/corpus) and the row benchmarks of
# /tmp/quillon-bench, where bench/make-workbooks.sh wrote them, into each kind
# of page, and lists each with --dump. The page writer formats
# rows on a second thread: a data race there fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_TSAN=ON -DQUILLON_GUI=OFF >/dev/null
cmake --build build-tsan
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 exitcode=66"
ctest --test-dir build-tsan --output-on-failure -j2

corpus=${QUILLON_SHARED:-$(pwd)/../shared}/corpus
books=()
[ -d "$corpus" ] && while IFS= read -r f; do books+=("$f"); done < <(find "$corpus" -maxdepth 1 -iname '*.xls' | sort)
# Many rows make many blocks for both threads; the whole-sheet merges would
# only measure memory, many times over under the sanitizer.
for f in /tmp/quillon-bench/bench1k.xls /tmp/quillon-bench/bench65k.xls; do
  [ -f "$f" ] && books+=("$f")
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
races=0
for book in "${books[@]}"; do
  for page in classic full; do
    rm -rf "$work/out"
    status=0
    build-tsan/quillon --page=$page "$book" "$work/out/page.htm" >/dev/null 2>"$work/err" || status=$?
    if [ $status -eq 66 ] || grep -q "ThreadSanitizer" "$work/err"; then
      echo "RACE: $book (--page=$page)"; sed 's/^/  /' "$work/err" | head -40; races=1
    fi
  done
  status=0
  build-tsan/quillon --dump "$book" >/dev/null 2>"$work/err" || status=$?
  if [ $status -eq 66 ] || grep -q "ThreadSanitizer" "$work/err"; then
    echo "RACE: $book (--dump)"; sed 's/^/  /' "$work/err" | head -40; races=1
  fi
done
echo "ThreadSanitizer: ${#books[@]} workbooks converted and listed"
exit $races
