#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need. Idempotent.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config dpkg-dev file
    qt6-base-dev qt6-multimedia-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n qt6-qpa-plugins libgl-dev
    libbenchmark-dev libqt6sql6-sqlite libqt6sql6-psql
    gstreamer1.0-plugins-good fonts-noto-cjk hyperfine xvfb
    qt6-speech-dev libzip-dev
    # QR codes of a verifiable draw's commitment; the tests read them back with zbarimg and run the
    # record checker page in a real browser.
    libqrencode-dev zbar-tools chromium
    # The web service: password hashes (Argon2id), and a PostgreSQL server its tests start for themselves.
    libsodium-dev postgresql util-linux
    # Its tests also run the shipped nginx example in front of it, over TLS.
    nginx-light openssl
    # The formatter CI checks with; its output differs between versions, so the version is pinned.
    clang-format-14
    # Qt's text-to-speech headers include Qt Qml's integration header.
    qt6-declarative-dev
    # The end-to-end tests drive the real program on a virtual display through the accessibility bus.
    python3-pyatspi xdotool dbus-x11 at-spi2-core openbox
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    echo "Installing: ${missing[*]}"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
