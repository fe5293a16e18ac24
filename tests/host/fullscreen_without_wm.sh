#!/usr/bin/env bash
# Full screen on a bare X server with no window manager (a kiosk): started
# with --fullscreen, or with full screen remembered in window.conf, the
# window covers the whole display from its top-left corner, as Alt+Enter
# makes it, rather than a window of the remembered size in the middle with a
# picture drawn for the whole display.
#
# Usage: fullscreen_without_wm.sh HOPLAUS SOURCE_DIR. Exits 77 (skipped)
# where Xvfb or xwininfo is missing.
set -u
bin=$1
src=$2
for tool in Xvfb xwininfo; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done

tmp=$(mktemp -d)
server=
game=
stop_game() {
  [[ -n "$game" ]] || return 0
  kill "$game" 2>/dev/null
  for _ in $(seq 50); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$game" 2>/dev/null
  wait "$game" 2>/dev/null
  game=
}
cleanup() {
  stop_game
  [[ -n "$server" ]] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# Xvfb chooses a free display and says which (other tests and other
# builds may run their own at the same time).
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 600); do
  [[ -s "$tmp/display" ]] && break
  sleep 0.05
done
number=$(tr -dc 0-9 <"$tmp/display")
[[ -n "$number" ]] || { echo "Xvfb did not start:"; cat "$tmp/xvfb.log"; exit 1; }
display=:$number
# Ready when it answers; a crowded machine can take a while.
ready=
for _ in $(seq 1200); do
  xwininfo -display "$display" -root >/dev/null 2>&1 && { ready=1; break; }
  sleep 0.05
done
[[ -n "$ready" ]] || { echo "Xvfb on $display does not answer:"; cat "$tmp/xvfb.log"; exit 1; }

mkdir -p "$tmp/game" "$tmp/config/pemmari-hoplaus"
cp "$src"/data/*.pcx "$src/data/sini.txt" "$src/data/topten.ski" "$tmp/game/"

# Starts the game with these options; prints the window's geometry as
# "X Y WIDTH HEIGHT" once the window is mapped, and ends the game.
geometry() {
  local attempt
  # A display that turns a client away on a crowded machine ("x11 not
  # available") is the test machine's trouble, not the game's: once more.
  for attempt in 1 2; do
    DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$tmp/config \
      "$bin" --dir "$tmp/game" "$@" >"$tmp/game.out" 2>"$tmp/game.err" &
    game=$!
    sleep 0.5
    kill -0 "$game" 2>/dev/null || ! grep -q "not available" "$tmp/game.err" || { wait "$game"; game=; continue; }
    break
  done
  local info=
  for _ in $(seq 600); do
    info=$(xwininfo -display "$display" -name "Pemmari Hoplaus" 2>/dev/null) &&
      grep -q "Map State: IsViewable" <<<"$info" && break
    info=
    sleep 0.05
  done
  # Settled: the same geometry twice in a row.
  local last=
  for _ in $(seq 40); do
    info=$(xwininfo -display "$display" -name "Pemmari Hoplaus" 2>/dev/null) || break
    local now
    now=$(awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
               /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}' <<<"$info")
    [[ "$now" == "$last" ]] && break
    last=$now
    sleep 0.1
  done
  stop_game
  echo "$last"
}

status=0
check() {
  local what=$1 got=$2
  if [[ "$got" == "0 0 1280 1024" ]]; then
    echo "ok: $what covers the display"
  else
    echo "FAILED: $what: the window is at x y width height '$got', not '0 0 1280 1024'"
    cat "$tmp/game.err"
    status=1
  fi
}

check "--fullscreen" "$(geometry --fullscreen)"
printf 'width=960\nheight=720\nfullscreen=1\n' >"$tmp/config/pemmari-hoplaus/window.conf"
check "a remembered full screen" "$(geometry)"
exit $status
