#!/usr/bin/env bash
# cmake --install: exactly the program, its fonts and notice, the documentation, the manual
# page and the completion land under the prefix and nothing elsewhere (no test, benchmark or
# fuzzer), and the installed tree works from anywhere, moved as a whole.
#   tests/install/test_installed_tree.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1" source="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Staged under DESTDIR, everything the install writes is found there: the prefix, nothing else.
DESTDIR="$work/root" cmake --install "$build" --prefix /usr/local/zelmorin-test >/dev/null
[ "$(ls -A "$work/root")" = usr ] || fail "installed outside the prefix: $(ls -A "$work/root")"
prefix="$work/root/usr/local/zelmorin-test"
expected="$(
  {
    echo bin/zelmorin
    for file in trip.chr litt.chr sans.chr goth.chr HERSHEY-NOTICE.txt; do
      echo "share/zelmorin/$file"
    done
    echo share/doc/zelmorin/README.md
    (cd "$source" && find docs -type f) | sed 's|^|share/doc/zelmorin/|'
    echo share/man/man1/zelmorin.1
    echo share/bash-completion/completions/zelmorin
  } | sort
)"
installed="$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)"
[ "$installed" = "$expected" ] ||
  fail "installed files differ from the expected ones:
$(diff <(echo "$expected") <(echo "$installed") || true)"
[ -x "$prefix/bin/zelmorin" ] || fail "the program is not executable"
cmp -s "$source/fonts/HERSHEY-NOTICE.txt" "$prefix/share/zelmorin/HERSHEY-NOTICE.txt" ||
  fail "the fonts' notice is not the source's"

# The tree moved elsewhere, the program run from an unrelated directory, with no data
# directory of the machine to fall back on: the fonts come from the tree's share/zelmorin.
mv "$work/root/usr/local/zelmorin-test" "$work/moved"
mkdir "$work/elsewhere" "$work/no-data"
cd "$work/elsewhere"
export XDG_DATA_DIRS="$work/no-data"
"$work/moved/bin/zelmorin" --help >help.txt || fail "zelmorin --help failed"
grep -q '^Использование: zelmorin' help.txt || fail "zelmorin --help: $(cat help.txt)"
"$work/moved/bin/zelmorin" design --kind lp --approx chebyshev --fs 8000 --pass 1000 \
  --stop 1500 --attenuation 40 --ripple 1 --format json --output report.json \
  --graph graph.png 2>err.txt || fail "the installed design command failed: $(cat err.txt)"
grep -q '"sections"' report.json || fail "no report: $(head -c 300 report.json)"
[ "$(head -c 8 graph.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "the graph is no PNG"
echo "installed tree: ok"
