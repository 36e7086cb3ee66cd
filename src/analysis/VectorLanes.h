// Whether the grid and FFT loops run four points at a time (AVX) or two. Both
// give the same bits; the choice only follows the processor, and tests may pin
// it to run both. The two-point path is plain vector arithmetic that the
// compiler maps to the processor's own (SSE2 on x86-64, NEON on aarch64, or
// scalar code); the four-point path exists only where AVX can.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#define VELTRANE_AVX_LANES 1
#else
#define VELTRANE_AVX_LANES 0
#endif

bool UseAvxLanes();
// Whether the nodal sweep runs eight points at a time (AVX-512): with
// LANES_AUTO or LANES_AVX512 on a processor that has it.
bool UseAvx512Lanes();

// LANES_AUTO follows the processor; LANES_SSE2 pins two lanes; LANES_AVX asks
// for four but still falls back to two on a processor without AVX;
// LANES_AVX512 asks for eight in the nodal sweep (four elsewhere).
enum class TVectorLanes { LANES_AUTO = -1, LANES_SSE2 = 0, LANES_AVX = 1, LANES_AVX512 = 2 };
using enum TVectorLanes;
void SetVectorLanes(TVectorLanes mode);
