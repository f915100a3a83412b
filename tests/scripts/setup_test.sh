#!/usr/bin/env bash
# scripts/setup.sh against a package manager of our own making: stand-ins for dpkg-query,
# apt-get and sudo first on PATH, so that each row sets what dpkg reports and records
# what would have been installed, without root or network.
#   setup_test.sh PATH/TO/setup.sh
set -uo pipefail
setup=$1
failures=0

# Writes the stand-ins into $1. dpkg-query answers "NAME STATUS" for each package asked
# about: "installed" unless the row's status file says otherwise. A status line
# "NAME STATUS N" gives that status to the first N queries and "installed" after;
# "NAME absent" leaves the package out of the answer, as for a name dpkg never heard of;
# a name may have several lines, one per architecture. apt-get logs its arguments and
# fails its first N updates, N from the file update-failures.
make_stand_ins() {
  local dir=$1
  mkdir -p "$dir/bin"
  cat >"$dir/bin/dpkg-query" <<STUB
#!/usr/bin/env bash
n=\$(cat "$dir/queries" 2>/dev/null || echo 0); n=\$((n + 1)); echo "\$n" >"$dir/queries"
shift 2   # -W -f=FORMAT
for p in "\$@"; do
  lines=\$(grep "^\$p " "$dir/status" 2>/dev/null) || { echo "\$p installed"; continue; }
  while read -r name status until; do
    [ "\$status" = absent ] && continue
    if [ -n "\$until" ] && [ "\$n" -gt "\$until" ]; then status=installed; fi
    echo "\$name \$status"
  done <<<"\$lines"
done
STUB
  cat >"$dir/bin/apt-get" <<STUB
#!/usr/bin/env bash
echo "\$*" >>"$dir/apt.log"
if [[ " \$* " == *" update "* ]]; then
  left=\$(cat "$dir/update-failures" 2>/dev/null || echo 0)
  [ "\$left" -gt 0 ] && { echo \$((left - 1)) >"$dir/update-failures"; exit 100; }
fi
exit 0
STUB
  printf '#!/usr/bin/env bash\nexec "$@"\n' >"$dir/bin/sudo"
  chmod +x "$dir/bin/"*
}

# check NAME STATUS_LINES UPDATE_FAILURES EXPECTED_INSTALL
#   EXPECTED_INSTALL: the packages apt-get is to install, or "" when it must not run.
check() {
  local name=$1 status=$2 update_failures=$3 expected=$4
  local dir
  dir=$(mktemp -d)
  make_stand_ins "$dir"
  printf '%s' "$status" >"$dir/status"
  echo "$update_failures" >"$dir/update-failures"
  local out rc
  out=$(PATH="$dir/bin:$PATH" VEMO_SETUP_POLL=0.05 VEMO_SETUP_WAIT=30 bash "$setup" test 2>&1)
  rc=$?
  local installed="" log=""
  [ -f "$dir/apt.log" ] && log=$(cat "$dir/apt.log")
  installed=$(grep ' install ' <<<"$log" | sed 's/.*--no-install-recommends //')
  local why=""
  [ "$rc" -eq 0 ] || why="exit status $rc"
  [ "$installed" = "$expected" ] || why="$why; installed \"$installed\", expected \"$expected\""
  if [ -z "$expected" ] && [ -n "$log" ]; then why="$why; apt-get ran: $log"; fi
  if [ -n "$expected" ]; then
    # Every apt-get call waits for the lock rather than failing on it.
    grep -v -q -- '-o DPkg::Lock::Timeout=30 ' <<<"$log" && why="$why; a call without the lock timeout: $log"
    # A failed refresh is tried again, three times in all.
    local updates expected_updates=$((update_failures < 3 ? update_failures + 1 : 3))
    updates=$(grep -c ' update' <<<"$log")
    [ "$updates" -eq "$expected_updates" ] || why="$why; $updates updates for $update_failures failures"
  fi
  if [ -n "$why" ]; then
    echo "FAIL $name:${why#;}"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
  rm -rf "$dir"
}

#     name                                          dpkg's status lines                            update failures  to install
check "all installed: nothing runs"                 ""                                               0  ""
check "pending triggers count as installed"        "cmake triggers-pending"$'\n'                    0  ""
check "being configured elsewhere: waits, no apt"  "cmake half-configured 3"$'\n'"lame unpacked 2"$'\n' 0  ""
check "one architecture installed is enough"       "mpg123 config-files"$'\n'"mpg123 installed"$'\n'  0  ""
check "only the missing ones are installed"        "lame not-installed"$'\n'"xdotool config-files"$'\n' 0  "xdotool lame"
check "unknown to dpkg is missing"                 "valgrind absent"$'\n'                           0  "valgrind"
check "lists locked at first: update tried again"  "lame not-installed"$'\n'                        1  "lame"
check "lists never refresh: installs anyway"       "lame not-installed"$'\n'                        3  "lame"

[ "$failures" -eq 0 ]
