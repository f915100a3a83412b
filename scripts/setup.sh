#!/usr/bin/env bash
# Installs the Debian packages the project needs that are not there yet.
#   scripts/setup.sh run    what building and running the programs needs
#   scripts/setup.sh test   that, and what the tests and benchmarks need
# A package counts as there when dpkg has it installed, pending triggers included. One
# that another process is unpacking or configuring right now is waited for rather than
# installed again, and apt-get waits for the package manager's lock rather than failing.
# When nothing is missing, nothing is run as root and no network is used.
#   VEMO_SETUP_WAIT  seconds to wait for the package manager (default 300)
#   VEMO_SETUP_POLL  seconds between looks at a package being installed (default 2)
set -euo pipefail

run_packages=(g++ cmake make pkg-config liballegro4-dev liballeggl4-dev libmpg123-dev
              libgl-dev libglu1-mesa-dev libloadpng4-dev libgl1-mesa-dri libx11-dev)
test_packages=(xvfb xauth xdotool x11-utils imagemagick lame mpg123 libgtest-dev
               libbenchmark-dev clang libclang-rt-14-dev valgrind alsa-utils
               libasound2-plugins libsdl2-dev lintian)

case "${1:-run}" in
  run) wanted=("${run_packages[@]}") ;;
  test) wanted=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

if ! command -v dpkg-query >/dev/null; then
  cat >&2 <<MSG
setup: dpkg-query is not here, so this is not a Debian system and nothing was installed.
  The project needs: ${wanted[*]}
  or their equivalents; then build by hand with cmake, as the README shows.
MSG
  exit 1
fi

wait_limit=${VEMO_SETUP_WAIT:-300}
poll=${VEMO_SETUP_POLL:-2}

# Sorts the wanted packages into `missing` (not installed, or only its configuration
# files left) and `busy` (half-way through being unpacked or configured).
sort_packages() {
  missing=() busy=()
  declare -A state=()
  local name status
  # One query for all: a package dpkg never heard of is simply absent from the answer.
  while read -r name status; do
    # A multi-arch package answers once per architecture; any installed one will do.
    case "${state[$name]:-}" in installed) continue ;; esac
    state[$name]=$status
  done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${wanted[@]}" 2>/dev/null || true)
  for name in "${wanted[@]}"; do
    case "${state[$name]:-not-installed}" in
      installed | triggers-pending | triggers-awaited) ;;
      half-installed | unpacked | half-configured) busy+=("$name") ;;
      *) missing+=("$name") ;;
    esac
  done
}

sort_packages
if [ ${#busy[@]} -gt 0 ]; then
  echo "setup: waiting for the package manager to finish with: ${busy[*]}"
  deadline=$((SECONDS + wait_limit))
  while [ ${#busy[@]} -gt 0 ] && [ "$SECONDS" -lt "$deadline" ]; do
    sleep "$poll"
    sort_packages
  done
  # Still half-way after the wait: apt-get below finishes the job (or says why not).
  missing+=("${busy[@]}")
fi
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  cat >&2 <<MSG
setup: these packages are missing and installing them needs root, but sudo is not here:
  ${missing[*]}
  As root: apt-get install ${missing[*]}
MSG
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt=("${sudo[@]}" apt-get -o "DPkg::Lock::Timeout=$wait_limit")
# The package lists' lock is not covered by the timeout above, so a refresh that fails
# is tried again a few times; after that, the lists already there may still do.
for try in 1 2 3; do
  if "${apt[@]}" update -qq; then break; fi
  if [ "$try" -lt 3 ]; then
    echo "setup: apt-get update failed; trying again" >&2
    sleep "$poll"
  fi
done
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
