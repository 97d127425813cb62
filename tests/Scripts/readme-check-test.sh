#!/usr/bin/env bash
# The README check against a small repository of its own: a module README that names a type, a member
# or a source file the code has passes; one that names what is gone fails and names it.
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
repo=$work/repo
mkdir -p "$repo/scripts" "$repo/src/Kit" "$repo/tests/Kit"
cp "$script" "$repo/scripts/check-readmes"
cat >"$repo/src/Kit/Runner.h" <<'CODE'
struct Runner { int run(); };
CODE
cat >"$repo/tests/Kit/RunnerTests.cpp" <<'CODE'
struct FakeClock {};
CODE
git -C "$repo" init -q

failures=0
# name, expected outcome (pass or fail), the README's text
check() {
  local name=$1 expect=$2 text=$3 output status
  printf '%s\n' "$text" >"$repo/src/Kit/README.md"
  git -C "$repo" add -A >/dev/null
  output=$("$repo/scripts/check-readmes" 2>&1)
  status=$?
  if { [ "$expect" = pass ] && [ $status -ne 0 ]; } || { [ "$expect" != pass ] && ! grep -qF "$expect" <<<"$output"; }; then
    echo "FAIL: $name (status $status): $output"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

check "types, members and files that exist" pass 'Holds `Runner` (`Runner::run()`, in `Runner.h`), tested with `FakeClock` in `Kit/RunnerTests.cpp`.'
check "words that do not look like types are not checked" pass 'Reads `~/.ssh/config`, `YES` or `NO`, `ctrl+alt+t` and `git status`.'
check "a type that is gone" '`GitConfigScan`' 'Before git runs, `GitConfigScan` reads the configuration; `Runner` runs.'
check "a member that is gone" '`Runner::stop`' 'Stopped by `Runner::stop`.'
check "a member of another type" '`FakeClock::run`' 'Advanced by `FakeClock::run`.'
check "a source file that is gone" '`RunnerLoop.cpp`' 'The loop is in `RunnerLoop.cpp`.'
check "a README is not its own evidence" '`OnlyHere`' 'Only `OnlyHere` names it.'
exit $((failures > 0))
