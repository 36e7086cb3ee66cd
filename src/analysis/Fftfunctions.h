// Radix-2 FFT and the square-pulse response computed through it.
#pragma once

#include "core/DesignState.h"

enum class TFftDirection {
  FFT_FORWARD,  // X[k] = (1/n) sum x[m] e^(-j 2 pi k m / n)
  FFT_INVERSE,  // x[m] = sum X[k] e^(+j 2 pi k m / n), unscaled
};
using enum TFftDirection;

// In place on n interleaved (re, im) doubles. n must be a power of two from 8
// to 1048576 and type FFT_FORWARD or FFT_INVERSE; otherwise "Invalid FFT type
// or size." (caption "FFT Error") and data is left as it was.
void FFT(double* data, int n, TFftDirection type);

// The response of the nominal circuit to a pulse of height 1 and length
// n / (80 F0), sampled every n / (40960 F0) seconds (PulseTimeStep), scaled by
// 0.6 and offset for the plot's 0..1 axis, into Pulse[0..1023] (the plot's
// 1024 samples whatever n; n sets the pulse length and the time step).
// Freq and Response are borrowed for a 2049-point linear grid up to 20 F0 and
// given back as the nominal 1024-point response.
void CalcPulseResponse(TDesignState& s, int n);
