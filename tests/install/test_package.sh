#!/usr/bin/env bash
# cpack -G DEB in a Release build: zelmorin_VERSION_ARCH.deb holding exactly the installed
# files under /usr (the manual page gzipped), its control file naming the packages of the
# libraries the program links, and the packed program working from the unpacked tree.
#   tests/install/test_package.sh RELEASE_BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$(realpath "$1")" source="$(realpath "$2")"
fail() { echo "FAIL: $*" >&2; exit 1; }

grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt" ||
  fail "$build is no Release build"
version="$("$build/zelmorin" --version | sed -n '1s/^zelmorin //p')"
deb="$build/zelmorin_${version}_$(dpkg --print-architecture).deb"
rm -f "$build"/zelmorin_*.deb
packing="$(cd "$build" && cpack -G DEB 2>&1)" || fail "cpack failed: $packing"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$build"/*.deb 2>/dev/null)"

expected="$(
  {
    echo usr/bin/zelmorin
    for file in trip.chr litt.chr sans.chr goth.chr HERSHEY-NOTICE.txt; do
      echo "usr/share/zelmorin/$file"
    done
    echo usr/share/doc/zelmorin/README.md
    (cd "$source" && find docs -type f) | sed 's|^|usr/share/doc/zelmorin/|'
    echo usr/share/man/man1/zelmorin.1.gz
    echo usr/share/bash-completion/completions/zelmorin
  } | sort
)"
packed="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | sort)"
[ "$packed" = "$expected" ] ||
  fail "the package's files differ from the expected ones:
$(diff <(echo "$expected") <(echo "$packed") || true)"

control="$(dpkg-deb -I "$deb")"
for field in "Package: zelmorin" "Version: $version" "Architecture: $(dpkg --print-architecture)"; do
  grep -qF " $field" <<<"$control" || fail "no «$field» in the control file:
$control"
done
depends="$(sed -n 's/^ Depends: //p' <<<"$control")"
[ -n "$depends" ] || fail "no Depends in the control file"
# The packages of what the program links: C and C++ runtime, curses, ALSA, PNG, zlib, chafa,
# SLEEF, TBB.
for package in libc6 libstdc++6 libncursesw6 libasound2 libpng16-16 zlib1g libchafa0 libsleef3 \
  libtbb12; do
  sed 's/ ([^)]*)//g; s/ *[|,] */\n/g' <<<"$depends" | grep -qxF "$package" ||
    fail "Depends lacks $package: $depends"
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
gzip -t "$work/root/usr/share/man/man1/zelmorin.1.gz" || fail "the manual page is no gzip file"
zcat "$work/root/usr/share/man/man1/zelmorin.1.gz" | grep -q '^\.SH ФАЙЛЫ' ||
  fail "the packed manual page is not the program's"
mkdir "$work/elsewhere" "$work/no-data"
(cd "$work/elsewhere" && XDG_DATA_DIRS="$work/no-data" "$work/root/usr/bin/zelmorin" design \
  --kind hp --approx butterworth --fs 8000 --pass 1500 --stop 1000 --attenuation 30 --ripple 1 \
  --graph g.png >report.txt) || fail "the packed program failed"
[ -s "$work/elsewhere/g.png" ] || fail "the packed program drew no graph"
echo "package $(basename "$deb"): ok (Depends: $depends)"
