#!/usr/bin/env bash
# Builds and starts Tintwise 7 on the simulated device world.
#
#   bash scripts/run.sh [program arguments...]
#
# Installs what the build needs, builds an optimised tree in build/run, and
# runs the main program. Its data stays in build/run/appdata (the all-users
# data folder the program would otherwise use lies under /var/opt) unless
# TINTWISE_COMMON_APPDATA_DIR is set. Without a page package in the plug-in
# registry it says where it looked and installs the built-in demo package.
# Every plug-in package of the build (build/run/packages, signed with the
# build tree's own key) is installed into the registry through libAddon,
# replacing an earlier build's; the bridges and outside stand-ins are linked
# into the registry's exports folder. Without a display it starts a private
# Xvfb display with openbox.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/run"

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_BUILD_TESTS=OFF -DTW_BUILD_BENCH=OFF >/dev/null
# libAddon runs proxy configuration scripts in its helper program, found beside it in bin.
cmake --build "$build" --target tintwise7 tw_proxy_script_helper -j "$(nproc)"
# The libraries the page loads by name come from the registry's exports folder.
cmake --build "$build" -j "$(nproc)" || echo "note: some libraries did not build; the program runs without them" >&2

export TINTWISE_COMMON_APPDATA_DIR="${TINTWISE_COMMON_APPDATA_DIR:-$build/appdata}"
registry="$TINTWISE_COMMON_APPDATA_DIR/Mirelo/Tintwise 7/plugins"
html="$registry/html"
exports="$registry/exports/linux.x86_64"
if [ ! -f "$html/package.json" ]; then
  echo "No page package installed: looked for $html/package.json"
  echo "Installing the built-in demo page package there."
  mkdir -p "$html"
  cp "$root/src/app/demo/html/"* "$html/"
fi
mkdir -p "$exports"
# Plug-in modules arrive through their signed packages: libAddon checks each
# signature, installs the module and copies it into the exports folder.
packages=()
modules=" "
for package in "$build"/packages/*.zip; do
  [ -e "$package" ] || continue
  packages+=("$package")
  module="$(basename "$package" .zip)_x64.so"
  modules+="$module "
  # Never install through a link into the build folder.
  if [ -L "$exports/$module" ]; then rm -f "$exports/$module"; fi
done
if [ "${#packages[@]}" -gt 0 ]; then
  "$build/bin/tw_package_tool" install "$registry" "${packages[@]}" ||
    echo "note: some plug-in packages were not installed; the program runs without them" >&2
fi
# Everything else the page loads by name is linked from the build.
for lib in "$build"/bin/lib*_x64.so; do
  [ -e "$lib" ] || continue
  case "$modules" in *" $(basename "$lib") "*) continue ;; esac
  ln -sfn "$lib" "$exports/"
done
# Our own data files (capability data, standard values) go where the
# plug-ins read them, replacing an earlier build's.
if [ -d "$build/plugin-data" ]; then
  cp -R "$build/plugin-data/." "$registry/"
fi

cleanup() { for pid in ${wm_pid:-} ${xvfb_pid:-}; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  for n in $(seq 90 140); do
    [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] && continue
    Xvfb ":$n" -nolisten tcp -screen 0 1280x1024x24 >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X${n}" ] && break; sleep 0.05; done
    if [ -e "/tmp/.X11-unix/X${n}" ]; then
      export DISPLAY=":$n"
      openbox >/dev/null 2>&1 &
      wm_pid=$!
      echo "No display: started Xvfb on $DISPLAY with openbox."
      break
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    unset xvfb_pid
  done
fi

# The simulated device world: TINTWISE_DEVICE_WORLD names a world file;
# unset, the built-in world of one monitor and two sensors is used.
echo "Starting $build/bin/tintwise7 (registry $registry)"
"$build/bin/tintwise7" "$@"
