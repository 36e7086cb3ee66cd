/*
 * Joins two processor checks, each made once and kept, with one file-wide mode that can be changed
 * between queries.
 */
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

bool ProcessorHasAvx512() {
#if VELTRANE_AVX_LANES
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
  return has;
#else
  return false;
#endif
}

TVectorLanes lanesMode = LANES_AUTO;

}  // namespace

bool UseAvxLanes() { return lanesMode != LANES_SSE2 && ProcessorHasAvx(); }

bool UseAvx512Lanes() {
  // LANES_AVX is absent here, so pinning four lanes also keeps the nodal sweep from running eight.
  return (lanesMode == LANES_AUTO || lanesMode == LANES_AVX512) && ProcessorHasAvx512();
}

void SetVectorLanes(TVectorLanes mode) { lanesMode = mode; }
