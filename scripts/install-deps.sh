#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Idempotent: packages already present are left alone, and apt-get update runs only
# when something is missing. Runs as root (or through sudo) on a fresh Debian 12.
set -euo pipefail

packages=(
  # toolchain and build
  g++ cmake make ninja-build pkg-config git ca-certificates
  # engine libraries
  libsqlite3-dev libspdlog-dev libfmt-dev libcli11-dev libglm-dev nlohmann-json3-dev libpugixml-dev libssl-dev
  # physics
  libbullet-dev
  # window, input, rendering, sound and video (SDL2, OpenGL through epoxy, FFmpeg), the debug UI
  libsdl2-dev libx11-dev libsdl2-mixer-dev libepoxy-dev libimgui-dev libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
  # rendering tests and screenshots without a display (Xvfb, Mesa's software renderer)
  xvfb xauth mesa-utils libgl1-mesa-dri
  # importers of models, images, sounds and fonts
  libtinygltf-dev libstb-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # fuzzing (clang's libFuzzer, and llvm-symbolizer for readable sanitizer reports)
  clang libclang-rt-14-dev llvm-14
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
