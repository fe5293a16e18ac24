#!/usr/bin/env bash
# Installs the build into a scratch prefix, moves the prefix elsewhere and
# runs the moved game with a fresh home: its first run must find the
# installed data (not the source tree's), and the installed program must
# hold no path into the source tree.
# Usage: moved_prefix.sh BUILD_DIR SOURCE_DIR [sanitized|plain]
set -euo pipefail
build=$1 source=$2 kind=${3:-plain}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/first" --strip >/dev/null
mv "$scratch/first" "$scratch/moved"
game=$(find "$scratch/moved" -type f -name hoplaus -perm -u+x)
[[ -n $game ]] || { echo "no hoplaus installed"; exit 1; }

if [[ $kind != sanitized ]] && grep -qF "$source" "$game"; then
  echo "the installed program holds the source tree's path $source"; exit 1
fi

mkdir "$scratch/home"
status=0
env -u XDG_DATA_HOME HOME="$scratch/home" XDG_DATA_DIRS=/nonexistent \
  "$game" --headless --keys '5<Enter>' >"$scratch/out" 2>"$scratch/err" || status=$?
if [[ $status -ne 0 ]]; then
  echo "the moved game exited with $status:"; cat "$scratch/err"; exit 1
fi
user="$scratch/home/.local/share/pemmari-hoplaus"
for f in "$source"/data/*; do
  [[ -f $f ]] || continue
  cmp "$f" "$user/$(basename "$f")" || { echo "first run did not copy $(basename "$f")"; exit 1; }
done
echo "moved installation: ${game#"$scratch"/} found its data"
