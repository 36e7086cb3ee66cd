// Whether the grid and FFT loops run four points at a time (AVX) or two
// (SSE2, which every x86-64 processor has). Both give the same bits; the
// choice only follows the processor, and tests may pin it to run both.
#pragma once

bool UseAvxLanes();

// LANES_AUTO follows the processor; LANES_SSE2 pins two lanes; LANES_AVX asks
// for four but still falls back to two on a processor without AVX.
constexpr int LANES_AUTO = -1;
constexpr int LANES_SSE2 = 0;
constexpr int LANES_AVX = 1;
void SetVectorLanes(int mode);
