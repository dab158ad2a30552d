#!/usr/bin/env bash
# Installs the Debian packages the build needs (both architectures); does nothing when all are present.
set -euo pipefail

packages=(
  cmake ninja-build ccache mold g++-multilib
  qt6-base-dev qt6-base-dev:i386 libqscintilla2-qt6-dev
  zlib1g-dev lib32z1-dev libjpeg-dev libpng-dev libasmjit-dev libcrypt-dev libcrypt-dev:i386
  libgtest-dev qemu-user fonts-liberation
  qt6-translations-l10n  # the toolkit's own dialogs in the user's language
  libwmf-dev libwmf-0.2-7:i386 libwmflite-0.2-7:i386 qt6-svg-dev qt6-svg-dev:i386  # .Wmf pictures
  fonts-urw-base35  # the fonts libwmf needs to start at all
  xvfb openbox xdotool libx11-dev  # the tests that press keys through a real X server and window manager
  libmodbus-dev  # the Modbus TCP and RTU peers of the driver tests
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "bootstrap: these packages are missing: ${missing[*]}" >&2
  echo "bootstrap: run ./bootstrap.sh as root (apt-get installs them)" >&2
  exit 1
fi
dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
apt-get update -q
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
