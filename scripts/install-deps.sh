#!/usr/bin/env bash
# Installs the Debian packages a group of make targets needs, and only those
# that are missing. Usage: scripts/install-deps.sh GROUP...
#   build  compiler, CMake, Ninja, OpenMP, the libraries the project links
#          (OpenImageIO, libtiff with zlib, OpenEXR, ISA-L's igzip for PNG,
#          libdeflate for OpenEXR zip),
#          oiiotool and a font for the demo's contact sheet
#   test   GoogleTest (with its sources, built for the Windows tests), the
#          sanitizer runtimes and clang, Wine, the readers the files are
#          checked with: ImageMagick (with its OpenEXR coder), vips and ffmpeg
#          (oiiotool comes with build), melt (ffmpeg and melt also load the
#          frei0r plug-ins in their tests), Slurm and munge (the farm test
#          starts a one-node cluster), and strace (the order of the flushes
#          and the rename of a written file)
#   bench  Google Benchmark, ImageMagick (the comparison row) and jq (the
#          float functions' table of the figures page)
#   verify MPFR, the reference of make verify-math
#   package  what make package and the packaging tests use: msitools (wixl,
#          msibuild, msiinfo), osslsigncode and openssl (signing, the test's
#          throwaway certificate), zip, dpkg-dev (dpkg-shlibdeps),
#          lintian, help2man and man-db (the manual page), jq and bash-completion (the
#          completion script, made from the tool's JSON and tested with the
#          helpers it uses)
#   arm64  the aarch64 cross compiler, qemu-user, and the arm64 multiarch
#          Highway, GoogleTest and runtimes (make test-arm64); adds the arm64
#          architecture to dpkg when a package of it is missing
set -euo pipefail

declare -A groups=(
  [build]="g++ cmake ninja-build pkg-config libomp-dev libopenimageio-dev zlib1g-dev libtiff-dev libopenexr-dev libisal-dev libdeflate-dev openimageio-tools fonts-dejavu-core libcli11-dev nlohmann-json3-dev libhwy-dev g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64"
  [test]="libgtest-dev libgmock-dev googletest clang libclang-rt-14-dev libomp-14-dev wine wine64 imagemagick libmagickcore-6.q16-6-extra libvips-tools ffmpeg melt slurm-wlm munge strace"
  [bench]="libbenchmark-dev imagemagick jq"
  [verify]="libmpfr-dev"
  [package]="msitools osslsigncode openssl zip dpkg-dev lintian help2man jq bash-completion man-db"
  [arm64]="g++-aarch64-linux-gnu qemu-user libhwy-dev:arm64 libgtest-dev:arm64 libgomp1:arm64 libstdc++6:arm64 libc6:arm64"
)

# A name without an architecture means this machine's own (or "all"): with
# arm64 packages added, the same name is installed once per architecture.
native=$(dpkg --print-architecture)
installed() {
  local arches="all|$native"
  [[ "$1" == *:* ]] && arches="${1#*:}"
  dpkg-query -W -f='${db:Status-Status} ${Architecture}\n' "$1" 2>/dev/null | grep -Eqx "installed ($arches)"
}

wanted=()
for group in "$@"; do
  [[ -n "${groups[$group]:-}" ]] || { echo "install-deps: unknown group '$group'" >&2; exit 2; }
  for pkg in ${groups[$group]}; do
    installed "$pkg" || wanted+=("$pkg")
  done
done
[[ ${#wanted[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${wanted[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
echo "Installing: ${wanted[*]}"
export DEBIAN_FRONTEND=noninteractive
# Packages of another architecture (name:arch) need it known to dpkg first.
for arch in $(printf '%s\n' "${wanted[@]}" | sed -n 's/.*:\(.*\)/\1/p' | sort -u); do
  dpkg --print-foreign-architectures | grep -qx "$arch" || "${sudo[@]}" dpkg --add-architecture "$arch"
done
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${wanted[@]}"
