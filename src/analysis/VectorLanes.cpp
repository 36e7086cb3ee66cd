#include "analysis/VectorLanes.h"

namespace {

bool ProcessorHasAvx() {
#if VELTRANE_AVX_LANES
  static const bool has = __builtin_cpu_supports("avx");
  return has;
#else
  return false;
#endif
}

TVectorLanes lanesMode = LANES_AUTO;

}  // namespace

bool UseAvxLanes() { return lanesMode != LANES_SSE2 && ProcessorHasAvx(); }

void SetVectorLanes(TVectorLanes mode) { lanesMode = mode; }
