#!/usr/bin/env bash
# Times the batch worst case (1000 runs of a 20-pole VCVS low pass, with the
# bitmap) against ngspice running 1000 AC analyses of the same design's
# exported netlist in one process, and prints the ratio.
# usage: bench/batch_vs_ngspice.sh [VELTRANE] [RUNS]
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
VELTRANE="${1:-$HERE/../build/bin/veltrane}"
RUNS="${2:-1000}"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen HOME="$TMP" XDG_RUNTIME_DIR="$TMP"
mkdir -p "$TMP/Documents"
DESIGN=(--check VCVSLowPass --set NumPolesBox=20 --check PlotPhaseBox --check PlotGDBox
  --check PlotPulseBox --uncheck IdealOpAmpCheckBox --gbw 1 --check FivePercentResistorButton
  --check TenPercentCapacitorButton)

seconds() { # the median of three timed runs of the command
  for _ in 1 2 3; do
    local t0 t1
    t0=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s.%N)
    echo "$t1 - $t0" | bc -l
  done | sort -n | sed -n 2p
}

"$VELTRANE" --batch "${DESIGN[@]}" --spice "$TMP/design.cir"
# The netlist without its own control block; ours runs the analysis RUNS times.
sed '/^\.control/,/^\.endc/d; /^\.end$/d' "$TMP/design.cir" > "$TMP/runs.cir"
cat >> "$TMP/runs.cir" <<EOC
.control
repeat $RUNS
run
destroy all
end
quit
.endc
.end
EOC

# Checking Worst Case runs a pass with the box's 100 runs; the batch's closing
# pass then runs RUNS. (The count first would run RUNS twice.)
ours=$(seconds "$VELTRANE" --batch "${DESIGN[@]}" --check WorstButton --runs "$RUNS" \
  --bitmap "$TMP/plot.bmp")
spice=$(seconds ngspice -b "$TMP/runs.cir")
printf 'veltrane batch, %d-run worst case with the bitmap: %.3f s\n' "$RUNS" "$ours"
printf 'ngspice, %d AC analyses of the netlist in one process: %.3f s\n' "$RUNS" "$spice"
printf 'ngspice / veltrane: %.1f\n' "$(echo "$spice / $ours" | bc -l)"
