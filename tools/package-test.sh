#!/usr/bin/env bash
# Builds the Debian package, unpacks it into an empty root and starts the unpacked program there
# as a user who cannot write the installed files, with no data folder given: the program must
# come up and keep its data in that user's own folder.
#
#   tools/package-test.sh [BUILD_DIR]
#
# BUILD_DIR is an existing build folder whose program is packaged (ctest passes its own); without
# it the program is configured and built in build-package/ (PACKAGE_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
source="$PWD"

dir="${1:-}"
if [ -z "$dir" ]; then
    dir="${PACKAGE_BUILD_DIR:-build-package}"
    # shellcheck disable=SC2086
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF \
        ${CMAKE_ARGS:-} >/dev/null
    cmake --build "$dir" --target velmora
fi
dir="$(cd "$dir" && pwd)"

work="$(mktemp -d "${TMPDIR:-/tmp}/velmora-package.XXXXXX")"
program=""
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null || true
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "package test: $*" >&2
    exit 1
}

# The install rules alone, as `cmake --install` runs them.
DESTDIR="$work/stage" cmake --install "$dir" --prefix /usr >/dev/null
for f in usr/bin/velmora usr/share/applications/velmora.desktop usr/share/mime/packages/velmora-vmprj.xml \
    usr/share/icons/hicolor/scalable/apps/velmora.svg usr/share/velmora/draw-check.html; do
    [ -f "$work/stage/$f" ] || fail "cmake --install did not install /$f"
done

# The package.
(cd "$work" && cpack -G DEB --config "$dir/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb="$(ls "$work"/out/velmora_*.deb 2>/dev/null | head -1)"
[ -n "$deb" ] || fail "cpack made no .deb"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "package: $(basename "$deb")"
echo "depends: $depends"
case "$depends" in
*libqt6widgets6*) ;;
*) fail "the package does not depend on Qt's libraries (dpkg-shlibdeps missing?)" ;;
esac
# The modules' libraries count too: libzip is linked by a module only.
case "$depends" in
*libzip*) ;;
*) fail "the package does not depend on libzip, which its zip module links" ;;
esac
# The commitment's QR codes: the program links libqrencode.
case "$depends" in
*libqrencode*) ;;
*) fail "the package does not depend on libqrencode, which draws the commitment's QR codes" ;;
esac
listing="$(dpkg-deb -c "$deb")"
for f in ./usr/bin/velmora ./usr/share/applications/velmora.desktop ./usr/share/mime/packages/velmora-vmprj.xml \
    ./usr/share/icons/hicolor/scalable/apps/velmora.svg ./usr/share/velmora/draw-check.html; do
    grep -q " $f\$" <<<"$listing" || fail "the package lacks $f"
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$work/stage/usr/share/applications/velmora.desktop"
fi

# An empty root with only the package in it.
root="$work/root"
mkdir -p "$root"
dpkg -x "$deb" "$root"
chmod 755 "$work" "$root"
home="$work/home"
mkdir -p "$home"
run=()
if [ "$(id -u)" -eq 0 ]; then
    # An administrator may write anywhere: run as a plain user, as the installed program is.
    chown nobody "$home"
    run=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
    chmod -R a-w "$root"
fi
before="$(cd "$root" && find . | sort)"

env -i PATH=/usr/bin:/bin HOME="$home" LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen \
    QT_LOGGING_RULES="qt.multimedia*=false" "${run[@]}" "$root/usr/bin/velmora" \
    >"$work/program.log" 2>&1 &
program=$!

data="$home/.local/share/Velmora/velmora"
# The start-up creates the settings file and then the working folders; the program is up once
# the last of them exists.
for _ in $(seq 1 300); do
    [ -f "$data/qelvo.cgj" ] && [ -d "$data/图片" ] && break
    kill -0 "$program" 2>/dev/null || { cat "$work/program.log" >&2; fail "the program ended at start-up"; }
    sleep 0.1
done
[ -f "$data/qelvo.cgj" ] || { cat "$work/program.log" >&2; fail "no settings file in $data"; }
for folder in 姓名文件 题目文件 历史记录 奖品 图片; do
    [ -d "$data/$folder" ] || fail "no folder $folder in $data"
done
kill -0 "$program" 2>/dev/null || { cat "$work/program.log" >&2; fail "the program did not stay up"; }
after="$(cd "$root" && find . | sort)"
[ "$before" = "$after" ] || fail "the program wrote into the installed files"
kill "$program"
wait "$program" 2>/dev/null || true
program=""
echo "package test: installed program started and keeps its data in $data"
