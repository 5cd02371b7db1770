#!/usr/bin/env bash
# Makes every sound clip of the game under content/audio/ from sox's synthesiser, noise, envelopes
# and effects, then encodes them as Ogg Vorbis. Runs are repeatable: every sox call uses sox's
# fixed random numbers (-R: the same noise and dither each time) and oggenc a fixed stream serial
# number per clip, so the same tools give the same files. The .ogg files are committed; run this after changing a
# recipe. Needs: sox (with libsox-fmt-all) and vorbis-tools (scripts/install-deps.sh).
#
#   bash scripts/make-audio.sh            # all clips
#   bash scripts/make-audio.sh coin shot  # only these
#   PICTURES=dir bash scripts/make-audio.sh   # also writes a spectrogram PNG of each clip there
#
# Every clip is mono, 44.1 kHz, normalised to a peak of -3 dBFS or lower, with fades at both ends
# and a few milliseconds of silence around them, so that no clip starts or stops with a click.
set -euo pipefail

cd "$(dirname "$0")/.."
out=content/audio
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

R=(-r 44100 -c 1 -b 16)
serial=1000

# syn NAME ARGS...: a temp wav from sox's generator (sox -n ... ARGS).
syn() { local n=$1; shift; sox -R -n "${R[@]}" "$tmp/$n.wav" "$@"; }
# mix OUT IN...: mixes temp wavs into OUT (each scaled by 1/count, so the sum cannot clip; the
# final normalisation restores the level).
mix() { local o=$1; shift; local a=(); for i in "$@"; do a+=("$tmp/$i.wav"); done; sox -R -m "${a[@]}" "$tmp/$o.wav"; }
# cat OUT IN...: joins temp wavs one after another.
join() { local o=$1; shift; local a=(); for i in "$@"; do a+=("$tmp/$i.wav"); done; sox -R "${a[@]}" "$tmp/$o.wav"; }
# finish NAME PEAK FADEIN FADEOUT: trims nothing, fades the ends, normalises, encodes NAME.ogg.
finish() {
  local n=$1 peak=$2 fin=$3 fout=$4
  local len
  len=$(soxi -D "$tmp/$n.wav")
  # The fades shape the ends; 2 ms of silence before and 5 ms after keep the encoder's ringing at
  # the edges off the first and last samples.
  sox -R "$tmp/$n.wav" "${R[@]}" "$tmp/$n.final.wav" fade q "$fin" "$len" "$fout" gain -n "$peak" pad 0.002 0.005
  serial=$((serial + 1))
  oggenc -Q -q 5 --serial "$serial" -o "$out/$n.ogg" "$tmp/$n.final.wav"
  if [ -n "${PICTURES:-}" ]; then
    mkdir -p "$PICTURES"
    sox -R "$tmp/$n.final.wav" -n spectrogram -x 600 -y 257 -t "$n" -o "$PICTURES/$n.png"
  fi
  printf '%-14s %5.2f s\n' "$n" "$len"
}

# A bell-like note: sine partials with an exponential-ish decay. note NAME FREQ LEN
note() {
  local n=$1 f=$2 len=$3
  syn "$n.a" synth "$len" sine "$f" fade q 0.004 "$len" "$len"
  syn "$n.b" synth "$len" sine "$(echo "$f*2" | bc -l)" fade q 0.004 "$len" "$(echo "$len*0.6" | bc -l)" vol 0.3
  syn "$n.c" synth "$len" sine "$(echo "$f*3.01" | bc -l)" fade q 0.002 "$len" "$(echo "$len*0.3" | bc -l)" vol 0.12
  mix "$n" "$n.a" "$n.b" "$n.c"
}
# A soft pad chord: triangle partials with slow attack. pad NAME LEN FREQ...
pad() {
  local n=$1 len=$2; shift 2
  local parts=() i=0
  local fin fout
  fin=$(echo "if ($len*0.25 < 0.6) $len*0.25 else 0.6" | bc -l)
  fout=$(echo "if ($len*0.4 < 0.9) $len*0.4 else 0.9" | bc -l)
  for f in "$@"; do
    syn "$n.$i" synth "$len" triangle "$f" lowpass 1200 fade t "$fin" "$len" "$fout" vol 0.5
    syn "$n.$i.o" synth "$len" sine "$(echo "$f*2" | bc -l)" tremolo 0.3 40 fade t "$fin" "$len" "$fout" vol 0.3
    parts+=("$n.$i" "$n.$i.o"); i=$((i + 1))
  done
  mix "$n" "${parts[@]}"
}

make_aim_tick() {  # a soft wooden tick while the cannon turns
  syn aim_tick synth 0.03 sine 1500-900 fade q 0.001 0.03 0.026 lowpass 3000
  finish aim_tick -12 0.001 0.02
}
make_shot() {  # the cannon's thump and a puff of air
  syn shot.t synth 0.32 sine 140-45 fade q 0.002 0.32 0.28
  syn shot.n synth 0.32 brownnoise lowpass 900 fade q 0.001 0.32 0.3 vol 0.7
  mix shot shot.t shot.n
  finish shot -3 0.002 0.15
}
make_suck() {  # air drawn into the cannon, rising
  syn suck synth 0.45 pinknoise sinc 400-2500 bend 0,600,0.4 fade q 0.15 0.45 0.12 vol 0.8
  finish suck -6 0.1 0.1
}
make_catch() {  # the character landing in the barrel: a soft plop
  syn catch.t synth 0.14 sine 260-520 fade q 0.002 0.14 0.12
  syn catch.n synth 0.06 brownnoise lowpass 700 fade q 0.001 0.06 0.05 pad 0 0.08 vol 0.6
  mix catch catch.t catch.n
  finish catch -4 0.002 0.06
}
make_coin() {  # two quick bright notes
  note coin.1 1319 0.09
  note coin.2 1976 0.3
  join coin coin.1 coin.2
  finish coin -5 0.002 0.12
}
make_bounce() {  # a rubbery boing off a platform
  syn bounce synth 0.22 sine 170-340 tremolo 28 35 fade q 0.002 0.22 0.15
  finish bounce -5 0.002 0.1
}
make_wind_loop() {  # a seamless loop of soft wind (the end crossfades into the start)
  syn wind.raw synth 3.5 pinknoise sinc 250-1400 tremolo 0.4 50 vol 0.8
  sox -R "$tmp/wind.raw.wav" "$tmp/wind.body.wav" trim 0.5 2.5
  sox -R "$tmp/wind.raw.wav" "$tmp/wind.head.wav" trim 0 0.5 fade t 0.5 0.5 0
  sox -R "$tmp/wind.raw.wav" "$tmp/wind.tail.wav" trim 3.0 0.5 fade t 0 0.5 0.5
  mix wind.x wind.head wind.tail
  join wind_loop wind.body wind.x
  # No end fades: the loop's seam is the crossfade.
  local len; len=$(soxi -D "$tmp/wind_loop.wav")
  sox -R "$tmp/wind_loop.wav" "${R[@]}" "$tmp/wind_loop.final.wav" gain -n -9
  serial=$((serial + 1))
  oggenc -Q -q 5 --serial "$serial" -o "$out/wind_loop.ogg" "$tmp/wind_loop.final.wav"
  [ -n "${PICTURES:-}" ] && sox -R "$tmp/wind_loop.final.wav" -n spectrogram -x 600 -y 257 -t wind_loop -o "$PICTURES/wind_loop.png"
  printf '%-14s %5.2f s (loop)\n' wind_loop "$len"
}
make_lava() {  # a sizzle and a low gulp
  syn lava.s synth 0.8 whitenoise vol 0.4 highpass 2500 tremolo 18 60 fade q 0.01 0.8 0.7 vol 0.5
  syn lava.g synth 0.5 sine 110-55 fade q 0.005 0.5 0.4
  mix lava lava.s lava.g
  finish lava -5 0.005 0.3
}
make_finish_slow() {  # the finish zone's slow-down: a soft falling whoosh
  syn finish_slow.t synth 0.45 sine 880-330 fade q 0.02 0.45 0.35 vol 0.6
  syn finish_slow.n synth 0.45 pinknoise sinc 300-1500 fade q 0.05 0.45 0.4 vol 0.5
  mix finish_slow finish_slow.t finish_slow.n
  finish finish_slow -6 0.02 0.15
}
make_land() {  # landing on the finish platform: a thud under a bright note
  syn land.t synth 0.2 sine 120-60 fade q 0.002 0.2 0.18
  note land.b 1047 0.35
  mix land land.t land.b
  finish land -4 0.002 0.12
}
make_win() {  # the win view: a rising sparkle
  note win.1 1047 0.1; note win.2 1319 0.1; note win.3 1568 0.1; note win.4 2093 0.4
  join win win.1 win.2 win.3 win.4
  finish win -6 0.002 0.2
}
make_lose() {  # the lose view: a falling two-note sigh
  syn lose.1 synth 0.25 triangle 392-370 lowpass 1500 fade q 0.01 0.25 0.08
  syn lose.2 synth 0.45 triangle 330-262 lowpass 1500 fade q 0.01 0.45 0.3
  join lose lose.1 lose.2
  finish lose -5 0.01 0.2
}
make_button() {  # a soft pop for every button
  syn button synth 0.05 sine 900-500 fade q 0.001 0.05 0.045
  finish button -8 0.001 0.03
}
make_count_tick() {  # one step of the reward counting up
  syn count_tick synth 0.04 sine 2200 fade q 0.001 0.04 0.035
  finish count_tick -14 0.001 0.03
}
make_tower_shot() {  # a tower's shot: a short laser-like chirp
  syn tower_shot synth 0.12 square 1400-500 lowpass 2500 fade q 0.001 0.12 0.1
  finish tower_shot -10 0.001 0.06
}
make_hit() {  # a bullet hitting: a dull knock
  syn hit.n synth 0.1 brownnoise lowpass 1200 fade q 0.001 0.1 0.09
  syn hit.t synth 0.1 sine 220-110 fade q 0.001 0.1 0.09
  mix hit hit.n hit.t
  finish hit -8 0.001 0.05
}
make_tank_shell() {  # the tank's shell: a deeper boom
  syn tank_shell.t synth 0.5 sine 90-35 fade q 0.003 0.5 0.45
  syn tank_shell.n synth 0.5 brownnoise lowpass 500 fade q 0.002 0.5 0.45 vol 0.8
  mix tank_shell tank_shell.t tank_shell.n
  finish tank_shell -4 0.003 0.2
}
make_wave_start() {  # a new wave: two horn notes
  syn wave.1 synth 0.18 sawtooth 392 lowpass 1400 fade q 0.02 0.18 0.05
  syn wave.2 synth 0.4 sawtooth 523 lowpass 1400 fade q 0.02 0.4 0.25
  join wave_start wave.1 wave.2
  finish wave_start -8 0.02 0.15
}
make_music_loop() {  # the calm play loop: four soft pad chords, 2.4 s each (C, Am, F, G)
  pad m1 2.4 261.6 329.6 392.0
  pad m2 2.4 220.0 261.6 329.6
  pad m3 2.4 174.6 220.0 261.6
  pad m4 2.4 196.0 246.9 293.7
  join music_loop m1 m2 m3 m4
  finish music_loop -12 0.01 0.01
}
make_sting_win() {  # the win sting: a major arpeggio ringing out
  note sw.1 523 0.15; note sw.2 659 0.15; note sw.3 784 0.15; note sw.4 1047 1.2
  join sting_win sw.1 sw.2 sw.3 sw.4
  finish sting_win -6 0.003 0.5
}
make_sting_lose() {  # the lose sting: a minor descent
  pad sl.1 0.5 392.0 466.2
  pad sl.2 0.5 311.1 392.0
  pad sl.3 1.2 261.6 311.1
  join sting_lose sl.1 sl.2 sl.3
  finish sting_lose -6 0.01 0.5
}
make_border() {  # leaving through the level border: a dull knock and a whoosh fading away
  syn border.t synth 0.3 sine 200-60 fade q 0.002 0.3 0.26 lowpass 700
  syn border.n synth 0.55 pinknoise sinc 300-1600 fade q 0.01 0.55 0.5 vol 0.6
  mix border border.t border.n
  finish border -5 0.002 0.15
}
make_missed() {  # the miss hint: two short falling blips
  syn missed.1 synth 0.12 square 620-560 lowpass 1800 fade q 0.003 0.12 0.08
  syn missed.2 synth 0.2 square 470-400 lowpass 1800 fade q 0.003 0.2 0.15
  join missed missed.1 missed.2
  finish missed -9 0.003 0.08
}

all=(aim_tick shot suck catch coin bounce wind_loop lava finish_slow land win lose button count_tick
     tower_shot hit tank_shell wave_start music_loop sting_win sting_lose border missed)
want=("$@")
[ ${#want[@]} -eq 0 ] && want=("${all[@]}")
for n in "${all[@]}"; do
  serial=$((1000 + 10 * $(printf '%s\n' "${all[@]}" | grep -nx "$n" | cut -d: -f1)))
  for w in "${want[@]}"; do [ "$w" = "$n" ] && "make_$n"; done
done
