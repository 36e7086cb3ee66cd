/*
 * Puts a design state into its starting condition and manages its curve buffers. Allocation, the
 * readiness check and release all walk the same ForEachDesignBuffer list, so a buffer added there
 * is covered by all three. Defaults and buffers are independent: neither setup function touches
 * what the other sets.
 */
#include "core/Initializevars.h"

#include <algorithm>
#include <cstring>

#include "core/Messages.h"

namespace {

int g_allocationLimit = -1;  // tests only
int g_allocationsMade = 0;

// A buffer already there is kept as it is.
template <class T>
bool AllocateBuffer(TCurveBuffer<T>& buffer, T initial) {
  if (buffer != nullptr) return true;
  // The limit counts only buffers newly made in the current call, as those already there return
  // above. With a limit of 2, the third missing buffer and all missing ones after it fail.
  if (g_allocationLimit >= 0 && g_allocationsMade >= g_allocationLimit) return false;
  if (!buffer.Allocate(initial)) return false;
  ++g_allocationsMade;
  return true;
}

}  // namespace

void InitDesignDefaults(TDesignState& s) {
  FILT_STRUCT& d = s.Design;
  for (int i = 0; i < MAX_SECTIONS; ++i) {
    d.C1Value[i] = 1e-10;  // 100 pF
    d.C2Value[i] = 1e-9;   // 1 nF
  }
  d.ResponseType = ADJ_GAUSS;
  d.CircuitType = VCVS_LPF;
  d.Reserved2 = 0;
  d.Reserved1 = 0;
  s.SweepType = SWEEP_ONE_DECADE;

  s.PlotTopDb = 10.0;
  s.PlotTopGd = 1.0;
  s.GdPhaseThresholdDb = -30.0;

  s.ArrowTarget = ARROW_SECTION;

  s.OhmSign = "\u03A9";
  s.PiSign = "\u03C0";
  s.SmallOmega = "\u03C9";

  std::memset(d.Reserved3, 0, sizeof d.Reserved3);
  std::memset(d.Reserved4, 0, sizeof d.Reserved4);
  std::fill(std::begin(d.ReservedText1), std::end(d.ReservedText1), u'\0');
  std::fill(std::begin(d.ReservedText2), std::end(d.ReservedText2), u'\0');
}

bool AllocateDesignBuffers(TDesignState& s) {
  g_allocationsMade = 0;
  bool ok = true;
  // The &= does not short-circuit, so a failure does not stop the walk and the remaining buffers
  // are still tried.
  ForEachDesignBuffer(s,
                      [&ok](auto& buffer, auto initial) { ok &= AllocateBuffer(buffer, initial); });
  // A second call starts the responses afresh, even where their buffers stay.
  if (s.Response) std::fill(s.Response.get(), s.Response.get() + CURVE_BUFFER_SIZE, Complex());
  if (s.RefResponse) {
    std::fill(s.RefResponse.get(), s.RefResponse.get() + CURVE_BUFFER_SIZE, Complex());
  }
  if (!ok) ShowMessage("Memory not Allocated in Main Init");
  return ok;
}

bool DesignBuffersReady(const TDesignState& s) {
  bool ready = true;
  ForEachDesignBuffer(s, [&ready](auto& buffer, auto) { ready &= buffer != nullptr; });
  return ready;
}

void FreeDesignBuffers(TDesignState& s) {
  ForEachDesignBuffer(s, [](auto& buffer, auto) { buffer.Free(); });
}

void SetBufferAllocationLimitForTesting(int n) { g_allocationLimit = n; }
