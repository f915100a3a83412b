#!/bin/sh
# Runs a test program under valgrind's memcheck, which sees every read Allegro makes of a
# picture (AddressSanitizer sees none: Allegro is not built with it). Any error valgrind
# finds fails the test; leaks are left to LeakSanitizer's build. Without valgrind the
# test is skipped (status 77).
if ! command -v valgrind >/dev/null 2>&1; then
  echo "valgrind is not installed: skipped"
  exit 77
fi
exec valgrind --tool=memcheck --error-exitcode=99 --leak-check=no --track-origins=yes -q "$@"
