#!/usr/bin/env bash
# Makes the example designs with the program's own batch mode, as "Save As"
# writes them from the window. Usage: make-examples.sh [VELTRANE] [FOLDER]
# (defaults: build/bin/veltrane, this folder). A rerun gives the same bytes.
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
VELTRANE="${1:-$HERE/../build/bin/veltrane}"
OUT="${2:-$HERE}"
mkdir -p "$OUT"
# The entries below are written with a decimal point.
export LC_ALL=C.UTF-8

design() {
  local name="$1"
  shift
  # The first-start state: no settings file left by the window changes them.
  "$VELTRANE" --batch --no-settings "$@" --save "$OUT/$name.kv_opamp"
}

# The capacitor arrows of every section, as the user clicks them: C1 up C1
# times and C2 up C2 times from the start values (100 pF, 1 nF), then the
# next section.
each_section() {
  local sections="$1" c1="$2" c2="$3"
  for ((i = 0; i < sections; i++)); do
    ((i > 0)) && printf '%s\n' --up SectionUpDown
    ((c1 > 0)) && printf '%s\n' --up "C1UpDown:$c1"
    ((c2 > 0)) && printf '%s\n' --up "C2UpDown:$c2"
  done
  return 0
}

# Audio: a 20 kHz anti-alias low pass with a flat 0.1 dB pass band.
design audio-chebyshev-5-mfb-lowpass \
  --check MFBLowPass --check ChebyshevMenu --set NumPolesBox=5 --set RippleBox=0.1 --set F0Box=20
# A pulse channel: nearly constant group delay, so a square pulse keeps its shape.
design pulse-bessel-4-vcvs-lowpass \
  --check VCVSLowPass --check BesselMenu --set NumPolesBox=4 --set F0Box=10
# Rumble below 100 Hz removed, maximally flat above; 22 nF capacitors.
mapfile -t caps < <(each_section 3 28 16)
design butterworth-6-vcvs-highpass \
  --check VCVSHighPass --check ButterworthMenu --set NumPolesBox=6 --set F0Box=0.1 "${caps[@]}"
# A 200 Hz wide band at 1 kHz from inverting stages; 10 nF capacitors.
mapfile -t caps < <(each_section 4 24 12)
design butterworth-4-mfb-bandpass \
  --check MFBBandPass --check ButterworthMenu --set NumPolesBox=4 --set F0Box=1 \
  --set BandWidthBox=0.2 "${caps[@]}"
# Mains hum: one notch section at 60 Hz, 10 Hz wide; 33 nF.
mapfile -t caps < <(each_section 1 30 0)
design notch-60hz \
  --check VCVSNotch --set NumPolesBox=1 --set F0Box=0.06 --set BandWidthBox=0.01 "${caps[@]}"
# How far 5 % resistors rounded to their series, 10 % capacitors and a 1 MHz
# op amp spread the audio low pass.
design worst-case-chebyshev-5-lowpass \
  --check MFBLowPass --check ChebyshevMenu --set NumPolesBox=5 --set RippleBox=0.1 --set F0Box=20 \
  --uncheck IdealOpAmpCheckBox --gbw 1 --check FivePercentResistorButton \
  --check TenPercentCapacitorButton --check WorstButton
