#!/usr/bin/env bash
# Writes every batch output (values, curves, bitmap, SPICE netlist, noise,
# standard value errors) of a fixed set of designs into a folder, so that two
# builds can be compared byte for byte:
#   scripts/batch-outputs.sh OLD/veltrane /tmp/old
#   scripts/batch-outputs.sh build/bin/veltrane /tmp/new
#   diff -r /tmp/old /tmp/new
# The designs: the examples, the start-up design of each circuit, and the
# start-up design through the paths that read, step and correct the boxes.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VELTRANE="$(realpath "${1:?usage: batch-outputs.sh VELTRANE OUTDIR}")"
OUT="${2:?usage: batch-outputs.sh VELTRANE OUTDIR}"
mkdir -p "$OUT"
OUT="$(realpath "$OUT")"
export LC_ALL=C.UTF-8 TZ=UTC QT_QPA_PLATFORM=offscreen
HOME_DIR="$(mktemp -d)"
trap 'rm -rf "$HOME_DIR"' EXIT
export HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config"
# No settings file, where the build can be told so: what the window did last
# (beside an older build, the file there is read) is no part of the outputs.
# grep reads all of the usage: under pipefail, an early exit would fail the test.
NO_SETTINGS=()
if "$VELTRANE" --batch --help | grep -- --no-settings >/dev/null; then
  NO_SETTINGS=(--no-settings)
fi

run() {
  local name="$1"
  shift
  local dir="$OUT/$name"
  mkdir -p "$dir"
  local status=0
  "$VELTRANE" --batch "${NO_SETTINGS[@]}" "$@" --values "$dir/values.txt" \
    --curves "$dir/curves.csv" --bitmap "$dir/plot.bmp" --spice "$dir/netlist.cir" \
    --noise "$dir/noise.csv" --std-errors "$dir/std-errors.txt" >"$dir/stdout.txt" 2>"$dir/stderr.txt" || status=$?
  echo "$status" >"$dir/status.txt"
  # The netlist names its data file by the folder it was written to.
  for f in "$dir"/*; do sed -i "s|$OUT|OUT|g" "$f"; done
}

for design in "$ROOT"/examples/*.kv_opamp; do
  name="$(basename "$design" .kv_opamp)"
  run "example-$name" "$design"
  run "example-$name-phase-delay" "$design" --check PlotPhaseBox --check PlotGDBox
done

for circuit in VCVSLowPass MFBLowPass VCVSHighPass MFBHighPass VCVSBandPass MFBBandPass \
  VCVSNotch; do
  run "circuit-$circuit" --check "$circuit" --check PlotPhaseBox --check PlotGDBox
  run "circuit-$circuit-std-odd" --check "$circuit" --check StdButton --set NumPolesBox=5 \
    --set FilterGainBox=3 --check PlotPulseBox
  run "circuit-$circuit-single-pole" --check "$circuit" --check SinglePoleOpAmpMenu \
    --set NumPolesBox=4 --check PlotGDBox
  run "circuit-$circuit-worst" --check "$circuit" --check WorstButton --runs 7 \
    --check PlotPhaseBox
done

run start-up
run families-chebyshev --check ChebyshevMenu --set NumPolesBox=17 --set RippleBox=0.9
run families-gamma --check AdjustableMenu --set GammaBox=-0.7 --check PlotPulseBox
run families-gauss --check GaussMenu --set NumPolesBox=9 --check LinearMagMenu
run stepped --up NumPolesUpDown:3 --down RippleUpDown:2 --up F0UpDown:4 --up GainUpDown:5 \
  --down GammaUpDown --up SectionUpDown:2 --up C1UpDown:3 --down C2UpDown:2
run stepped-past-limits --check ChebyshevMenu --set NumPolesBox=19 --up RippleUpDown:200 \
  --up NumPolesUpDown:4 --down GainUpDown:30 --up SectionUpDown:40
run corrected-boxes --set NumPolesBox=x --set RippleBox=9 --set F0Box=-3 --set BandWidthBox=abc \
  --set FilterGainBox=99 --set GammaBox=4 --set SectionBox=12 --set UpDownBox=1e9
run corrected-inverting --check MFBBandPass --set NumPolesBox=30 --set FilterGainBox=-40 \
  --set BandWidthBox=0.001
run options --threshold 45 --gbw 3 --ro 70 --sweep linear --size 900x700 --check PlotPhaseBox \
  --check HilbertPhaseMenu
run std-together --check StdButton --check JointStdValuesMenu --check FivePercentResistorButton \
  --set NumPolesBox=6
run worst-tolerances --check WorstButton --runs 25 --check TenPercentCapacitorButton \
  --check TwoPercentResistorButton --check PlotGDBox
