#!/usr/bin/env bash
# `ravlen install` against fakes on PATH: dpkg-query answers from a table of package states (a package
# not in it is installed) in the status format asked for; apt-get records its arguments and exits as
# told. Each case checks whether apt-get ran, with which packages, and what the script said and returned.
set -uo pipefail
ravlen=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

cat >"$work/bin/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
package=${!#}
state=$(awk -v p="$package" '$1 == p { print $2 }' "$FAKE_STATES")
[ -n "$state" ] || state=installed
if [ "$state" = unknown ]; then
  echo "dpkg-query: no packages found matching $package" >&2
  exit 1
fi
case "$*" in
  *'${db:Status-Status}'*) printf '%s\n' "$state" ;;
  *'${Status}'*) printf 'install ok %s' "$state" ;;
  *) exit 2 ;;
esac
FAKE
cat >"$work/bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >>"$FAKE_APT_LOG"
exit "${FAKE_APT_STATUS:-0}"
FAKE
cat >"$work/bin/sudo" <<'FAKE'
#!/usr/bin/env bash
exec "$@"
FAKE
chmod +x "$work/bin"/*

failures=0
# name, expected exit status (0 or "fail"), expected packages handed to apt-get ("" for none), states...
check() {
  local name=$1 expect_status=$2 expect_packages=$3
  shift 3
  printf '%s\n' "$@" >"$work/states"
  : >"$work/apt.log"
  local status=0
  PATH="$work/bin:$PATH" FAKE_STATES="$work/states" FAKE_APT_LOG="$work/apt.log" \
    "$ravlen" install >"$work/out" 2>"$work/err" || status=$?
  local problems=()
  if [ "$expect_status" = fail ]; then
    [ "$status" -ne 0 ] || problems+=("exited 0, expected a failure")
    [ "$(grep -c 'could not install' "$work/err")" -eq 1 ] || problems+=("no one-line reason on stderr")
  else
    [ "$status" -eq "$expect_status" ] || problems+=("exited $status, expected $expect_status")
  fi
  if [ -z "$expect_packages" ]; then
    [ ! -s "$work/apt.log" ] || problems+=("apt-get ran: $(tr '\n' ';' <"$work/apt.log")")
  else
    grep -q -- '-o DPkg::Lock::Timeout=[1-9][0-9]* update' "$work/apt.log" ||
      problems+=("no update with a lock timeout: $(tr '\n' ';' <"$work/apt.log")")
    if [ "${FAKE_APT_STATUS:-0}" -eq 0 ]; then
      grep -q -- "-o DPkg::Lock::Timeout=[1-9][0-9]* install .* $expect_packages\$" "$work/apt.log" ||
        problems+=("no install of '$expect_packages' with a lock timeout: $(tr '\n' ';' <"$work/apt.log")")
    fi
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok: $name"
  else
    echo "FAILED: $name (states: $*)"
    printf '  %s\n' "${problems[@]}"
    sed 's/^/  stderr: /' "$work/err"
    failures=$((failures + 1))
  fi
}

check "all installed" 0 ""
check "pending triggers count as installed" 0 "" "cmake triggers-pending" "git triggers-awaited"
check "missing and half-configured packages are installed" 0 "cmake xdotool" \
  "cmake unknown" "git triggers-pending" "xdotool half-configured"
FAKE_APT_STATUS=100 check "a busy package manager fails with one line" fail "cmake" "cmake not-installed"

[ "$failures" -eq 0 ]
