#!/usr/bin/env bash
# Builds a demo sound bank for a local game folder: synthesises every sound the client names, and
# every sound the demo world (tools/server/world) and the local server send, with sox, encodes it
# as MP3 with lame, and seals the tree into GAME_DIR/sounds with corvalith-bank under the key of
# GAME_DIR/corvalith.json.
#   tools/demo/make_bank.sh BANK_TOOL GAME_DIR
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BANK_TOOL GAME_DIR" >&2
  exit 2
fi
BANK_TOOL=$(realpath "$1")
GAME_DIR=$(realpath "$2")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
SRC=$WORK/sounds

# sound PATH CHANNELS SOX_ARGS...: synthesise into a WAV, then encode SRC/PATH as MP3.
sound() {
  local path=$1 channels=$2
  shift 2
  mkdir -p "$(dirname "$SRC/$path")"
  sox -q -n -r 44100 -c "$channels" -b 16 "$WORK/tmp.wav" "$@"
  lame --quiet -b 128 "$WORK/tmp.wav" "$SRC/$path"
}

# Player and notifications.
sound player/jump.mp3 1 synth 0.25 sine 300-900 fade 0 0.25 0.08 vol 0.6
sound player/fall.mp3 1 synth 0.5 sine 800-200 fade 0 0.5 0.15 vol 0.6
sound player/beacon.mp3 1 synth 0.15 sine 1200 fade 0.01 0.15 0.1 vol 0.7
sound player/turn.mp3 1 synth 0.05 square 900 fade 0 0.05 0.04 vol 0.3
sound notifications/dialog.mp3 2 synth 0.12 sine 880 synth 0.12 sine 1320 : synth 0.12 sine 1320 fade 0 0.12 0.05 vol 0.5
sound notifications/chat.mp3 2 synth 0.3 pluck 660 fade 0 0.3 0.2 vol 0.7
sound notifications/online.mp3 2 synth 0.12 sine 523 : synth 0.18 sine 784 fade 0 0.18 0.08 vol 0.6
sound notifications/offline.mp3 2 synth 0.12 sine 784 : synth 0.18 sine 523 fade 0 0.18 0.08 vol 0.6

# Menus.
sound menus/main/move.mp3 2 synth 0.05 sine 1000 fade 0 0.05 0.03 vol 0.5
sound menus/main/enter.mp3 2 synth 0.15 pluck 660 synth 0.15 pluck 990 fade 0 0.15 0.1 vol 0.6

# The main menu's music: a gentle four-bar arpeggio that loops cleanly.
notes=(C4 E4 G4 C5 A3 C4 E4 A4 F3 A3 C4 F4 G3 B3 D4 G4)
parts=()
for n in "${notes[@]}"; do
  sox -q -n -r 44100 -c 2 -b 16 "$WORK/note-${#parts[@]}.wav" synth 0.25 pluck "$n" vol 0.5
  parts+=("$WORK/note-${#parts[@]}.wav")
done
mkdir -p "$SRC/music"
sox -q "${parts[@]}" "$WORK/music.wav" reverb 30
lame --quiet -b 128 "$WORK/music.wav" "$SRC/music/main_menu.mp3"

# Steps, landings and hard landings of a few tiles: filtered noise bursts, five step variants.
step_tile() {
  local tile=$1 low=$2 high=$3
  for k in 1 2 3 4 5; do
    sound "steps/$tile/step$k.mp3" 1 synth 0.09 brownnoise sinc "$low-$high" \
      pitch $(((k - 3) * 60)) fade 0 0.09 0.07 vol 0.8
  done
  sound "steps/$tile/land.mp3" 1 synth 0.18 brownnoise sinc "$low-$high" fade 0 0.18 0.14 vol 0.9
  sound "steps/$tile/hardland.mp3" 1 synth 0.35 brownnoise sinc "$((low / 2))-$high" \
    fade 0 0.35 0.3 vol 1.0 overdrive 10
}
step_tile concrete 400 4000
step_tile concrete2 300 3000
step_tile grass 200 1500
step_tile grass2 150 1200
step_tile wood 250 2500
step_tile metal 800 6000
step_tile gravel 500 5000
step_tile ladder 300 2000
step_tile stone 350 3500
step_tile water 600 3000

# Walls.
sound walls/wall.mp3 1 synth 0.2 brownnoise sinc 100-800 fade 0 0.2 0.15 vol 0.9
sound walls/wall_metal.mp3 1 synth 0.4 square 220 sine 331 fade 0 0.4 0.35 vol 0.5
sound walls/wall_wood.mp3 1 synth 0.2 pluck 180 fade 0 0.2 0.15 vol 0.8
sound walls/wall_stone.mp3 1 synth 0.25 brownnoise sinc 80-600 fade 0 0.25 0.2 vol 1.0

# The teleporter, which the server plays for the player who goes and where they leave and arrive.
sound player/teleport.mp3 1 synth 0.6 sine 200-1600 tremolo 18 60 fade 0 0.6 0.3 vol 0.6

# Weapons, sent by the server: drawing, shots, reloads and the click of an empty magazine.
weapon() {
  local id=$1
  shift
  sound "weapons/$id/draw.mp3" 1 synth 0.2 brownnoise sinc 1000-6000 : synth 0.1 square 500 \
    fade 0 0.1 0.08 vol 0.5
  sound "weapons/$id/fire.mp3" 1 "$@"
  sound "weapons/$id/reload.mp3" 1 synth 0.12 square 300 fade 0 0.12 0.1 vol 0.4 : \
    synth 0.3 brownnoise sinc 800-4000 fade 0 0.3 0.2 vol 0.6 : synth 0.1 square 700 vol 0.4
}
weapon pistol synth 0.3 whitenoise sinc 200-6000 fade 0 0.3 0.28 overdrive 20 vol 0.9
weapon machinegun synth 0.12 whitenoise sinc 300-8000 fade 0 0.12 0.1 overdrive 15 vol 0.8
weapon grenade_launcher synth 0.7 brownnoise sinc 40-1500 fade 0 0.7 0.6 overdrive 25 vol 1.0
sound weapons/empty.mp3 1 synth 0.05 square 1500 fade 0 0.05 0.04 vol 0.4

# Ambiences of the demo world: stereo loops of a few seconds.
sound ambience/meadow.mp3 2 synth 8 pinknoise sinc 2000-8000 tremolo 0.3 40 vol 0.3
sound ambience/village.mp3 2 synth 8 brownnoise sinc 100-900 tremolo 0.5 50 vol 0.5
sound ambience/wind.mp3 2 synth 8 pinknoise sinc 300-1200 tremolo 0.15 80 vol 0.5
sound ambience/cave.mp3 2 synth 8 brownnoise sinc 40-300 vol 0.6 reverb 80
sound ambience/water.mp3 2 synth 8 whitenoise sinc 500-3000 tremolo 3 40 vol 0.25

(cd "$GAME_DIR" && "$BANK_TOOL" pack "$SRC" "$GAME_DIR/sounds")
# The marker tells ./dev.sh play which version of this script made the bank.
sha256sum < "$0" > "$GAME_DIR/sounds/.demo-bank"
