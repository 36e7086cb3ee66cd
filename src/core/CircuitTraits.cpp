/*
 * Describes the circuits and the filter families in two constant tables and finds a row by using
 * the enum value as the array index. That shortcut holds only while row i carries type i, so
 * compile-time checks of the row count and of the Type in each row guard both tables. A number
 * outside a table yields a null pointer, which callers must test before reading the row. The rows
 * have static storage, so a returned pointer stays valid for the whole run and is not to be freed.
 */
#include "core/CircuitTraits.h"

namespace {

using enum TFilterKind;

// In the order of the CircuitType numbers, which design files carry.
constexpr TCircuitTraits CIRCUITS[] = {
    {VCVS_LPF, "VCVSLowPass", "VCVS Low Pass", "vcvs-lowpass", " VCVS LPF", "/VCVS_LPF.bmp",
     "VCVS_LPF Help", LowPass, false, HILBERT_LOW_PASS, 0.2, 0.2},
    // An odd count of inverting sections turns the pulse over.
    {MFB_LPF, "MFBLowPass", "MFB Low Pass", "mfb-lowpass", " MFB LPF", "/MFB_LPF.bmp",
     "MFB_LPF Help", LowPass, true, HILBERT_LOW_PASS, 0.2, 0.8},
    // High pass and band pass swing about the middle.
    {VCVS_HPF, "VCVSHighPass", "VCVS High Pass", "vcvs-highpass", " VCVS HPF", "/VCVS_HPF.bmp",
     "VCVS_HPF Help", HighPass, false, HILBERT_HIGH_PASS, 0.5, 0.5},
    {MFB_HPF, "MFBHighPass", "MFB High Pass", "mfb-highpass", " MFB HPF", "/MFB_HPF.bmp",
     "MFB_HPF Help", HighPass, true, HILBERT_HIGH_PASS, 0.5, 0.5},
    {VCVS_BPF, "VCVSBandPass", "VCVS Band Pass", "vcvs-bandpass", " VCVS BPF", "/VCVS_BPF.bmp",
     "BPF Help", BandPass, false, HILBERT_BAND_PASS, 0.5, 0.5},
    {MFB_BPF, "MFBBandPass", "MFB Band Pass", "mfb-bandpass", " MFB_BPF", "/MFB_BPF.bmp",
     "BPF Help", BandPass, false, HILBERT_BAND_PASS, 0.5, 0.5},
    {NOTCH, "VCVSNotch", "VCVS Notch", "notch", " NOTCH", "/NOTCH.bmp", "NOTCH Help", Notch, false,
     HILBERT_NOTCH, 0.2, 0.2},
};
static_assert(std::size(CIRCUITS) == NUM_CIRCUIT_TYPES, "one row per circuit");

// Two swapped rows would keep the count right and pass the size check, yet FindCircuit would then
// hand out the wrong circuit.
constexpr bool CircuitRowsInOrder() {
  for (int i = 0; i < NUM_CIRCUIT_TYPES; ++i)
    if (CIRCUITS[i].Type != i) return false;
  return true;
}
static_assert(CircuitRowsInOrder(), "row i describes circuit type i");

// In the order of the ResponseType numbers; Next is the F5 cycle.
constexpr TFamilyTraits FAMILIES[] = {
    {BUTTERWORTH, "ButterworthMenu", "butterworth", "Butterworth", " Pole Butterworth", CHEBYSHEV,
     false, false},
    {CHEBYSHEV, "ChebyshevMenu", "chebyshev", "Chebyshev", " Pole Chebyshev", PAPOULIS, true,
     false},
    {PAPOULIS, "PapoulisMenu", "papoulis", "Papoulis", " Pole Papoulis", BESSEL, true, false},
    {BESSEL, "BesselMenu", "bessel", "Bessel", " Pole Bessel", GAUSS, false, false},
    {GAUSS, "GaussMenu", "gaussian", "Gaussian", " Pole Gaussian", ADJ_GAUSS, false, false},
    {ADJ_GAUSS, "AdjustableMenu", "adjustable-gauss", "Adj Gauss", " Pole Adj Gauss", BUTTERWORTH,
     false, true},
};
static_assert(std::size(FAMILIES) == NUM_RESPONSE_TYPES, "one row per family");

// Looks at Type only. Next must be kept a closed ring by hand: a new family to which no row points
// is skipped by the cycle.
constexpr bool FamilyRowsInOrder() {
  for (int i = 0; i < NUM_RESPONSE_TYPES; ++i)
    if (FAMILIES[i].Type != i) return false;
  return true;
}
static_assert(FamilyRowsInOrder(), "row i describes family i");

}  // namespace

const TCircuitTraits* FindCircuit(CircuitType circuitType) {
  // A number cast from a record can be -1 or 7, so both ends are tested before it becomes an
  // index.
  if (circuitType < 0 || circuitType >= NUM_CIRCUIT_TYPES) return nullptr;
  return &CIRCUITS[circuitType];
}

const TFamilyTraits* FindFamily(ResponseType responseType) {
  if (responseType < 0 || responseType >= NUM_RESPONSE_TYPES) return nullptr;
  return &FAMILIES[responseType];
}
