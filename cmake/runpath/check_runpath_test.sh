#!/usr/bin/env bash
# check_runpath_test.sh <C compiler>: check_runpath.sh against small
# libraries linked here, each alone in a sub-folder of a folder of its own.
set -uo pipefail

cc=$1
check="$(dirname "$0")/check_runpath.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# expect <pass|fail> <case> <linker options>...
expect() {
  local want=$1 name=$2 got
  shift 2
  local folder="$work/case$((++cases))"
  mkdir -p "$folder/sub"
  if ! "$cc" -shared -o "$folder/sub/libcase.so" -x c /dev/null "$@"; then
    echo "$name: cannot link the library"
    failures=$((failures + 1))
    return
  fi
  if bash "$check" "$folder" >"$folder.out" 2>&1; then got=pass; else got=fail; fi
  if [[ $got != "$want" ]]; then
    echo "$name: the check gave $got, not $want:"
    cat "$folder.out"
    failures=$((failures + 1))
  fi
}
cases=0

expect fail "trailing empty element" -Wl,-rpath,'$ORIGIN:'
expect fail "empty element between two" -Wl,-rpath,'$ORIGIN::/usr/lib'
expect fail "relative folder" -Wl,-rpath,'lib'
expect fail "the working folder by name" -Wl,-rpath,'.'
expect fail "a name that only begins like \$ORIGIN" -Wl,-rpath,'$ORIGINAL'
expect fail "empty element in an old-style RPATH" -Wl,--disable-new-dtags,-rpath,'$ORIGIN:'
expect pass "absolute and \$ORIGIN-based folders" -Wl,-rpath,'$ORIGIN:$ORIGIN/../lib:${ORIGIN}/x:/usr/lib'
expect pass "no search path"

# A folder without any ELF file is a check of nothing.
mkdir -p "$work/empty"
echo "not a library" >"$work/empty/notes.txt"
if bash "$check" "$work/empty" >/dev/null 2>&1; then
  echo "a folder without ELF files passed"
  failures=$((failures + 1))
fi

echo "$((cases + 1 - failures)) passed, $failures failed"
((failures == 0))
