#!/usr/bin/env bash
# Installs the Debian packages the project needs that are not there yet.
#   scripts/setup.sh run    what building and running the programs needs
#   scripts/setup.sh test   that, and what the tests and benchmarks need
set -euo pipefail

run_packages=(g++ cmake make pkg-config liballegro4-dev liballeggl4-dev libmpg123-dev
              libloadpng4-dev libgl1-mesa-dri)
test_packages=(xvfb xauth xdotool x11-utils imagemagick lame mpg123 libgtest-dev
               libbenchmark-dev clang libclang-rt-14-dev valgrind alsa-utils
               libasound2-plugins libsdl2-dev)

case "${1:-run}" in
  run) wanted=("${run_packages[@]}") ;;
  test) wanted=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
