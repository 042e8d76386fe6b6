#!/usr/bin/env bash
# check_runpath.sh <folder>...: every ELF file under the folders may name in
# its RUNPATH or RPATH only absolute folders and folders under $ORIGIN. The
# loader looks an empty or relative element up from the working folder, where
# anyone may have left a library of the same name. Prints each offending
# element; fails on one, and on a folder that holds no ELF file at all (a
# check of nothing).
set -uo pipefail

status=0
for root in "$@"; do
  seen=0
  while IFS= read -r -d '' file; do
    [[ "$(head -c 4 -- "$file" 2>/dev/null | od -An -tx1 | tr -d ' \n')" == 7f454c46 ]] || continue
    # A file that vanished or is still being written (another test's copy)
    # is loaded by nobody.
    dynamic=$(LC_ALL=C readelf -dW -- "$file" 2>/dev/null) || continue
    seen=$((seen + 1))
    while IFS= read -r value; do
      # The sentinel ":" keeps a trailing empty element as one.
      rest="$value:"
      while [[ -n $rest ]]; do
        element=${rest%%:*}
        rest=${rest#*:}
        case $element in
          /* | '$ORIGIN' | '$ORIGIN/'* | '${ORIGIN}' | '${ORIGIN}/'*) ;;
          *)
            echo "$file: search path \"$value\" has the element \"$element\", which the loader takes from the working folder"
            status=1
            ;;
        esac
      done
    done < <(sed -n 's/.*Library r[a-z]*path: \[\(.*\)\]$/\1/p' <<<"$dynamic")
  done < <(find "$root" -type f -print0)
  if ((seen == 0)); then
    echo "$root: no ELF file to check"
    status=1
  else
    echo "$root: $seen ELF files checked"
  fi
done
exit "$status"
