#include "core/Initializevars.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/Messages.h"

namespace {

int g_allocationLimit = -1;  // tests only
int g_allocationsMade = 0;

// A new buffer starts filled with `initial`: no curve may ever show what the
// heap held before. A buffer already there is kept as it is.
template <class T>
bool AllocateBuffer(T*& buffer, T initial = T()) {
  if (buffer != nullptr) return true;
  if (g_allocationLimit >= 0 && g_allocationsMade >= g_allocationLimit) return false;
  buffer = new (std::nothrow) T[CURVE_BUFFER_SIZE];
  if (buffer == nullptr) return false;
  ++g_allocationsMade;
  std::fill(buffer, buffer + CURVE_BUFFER_SIZE, initial);
  return true;
}

template <class T>
void FreeBuffer(T*& buffer) {
  delete[] buffer;
  buffer = nullptr;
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
  ok &= AllocateBuffer(s.Freq);
  ok &= AllocateBuffer(s.MagDb);
  ok &= AllocateBuffer(s.RefMagDb);
  ok &= AllocateBuffer(s.Phase);
  ok &= AllocateBuffer(s.RefPhase);
  ok &= AllocateBuffer(s.GroupDelay);
  ok &= AllocateBuffer(s.RefGroupDelay);
  // The pulse is computed only while it is plotted: until then it has no value
  // at any point (the plot draws nothing, the curves export leaves it empty).
  ok &= AllocateBuffer(s.Pulse, NOT_PLOTTED);
  ok &= AllocateBuffer(s.RefPulse, NOT_PLOTTED);
  ok &= AllocateBuffer(s.Response);
  ok &= AllocateBuffer(s.RefResponse);
  ok &= AllocateBuffer(s.HilbertPhase);
  ok &= AllocateBuffer(s.RefHilbertPhase);
  ok &= AllocateBuffer(s.MagLin);
  ok &= AllocateBuffer(s.RefMagLin);
  if (s.Response) std::fill(s.Response, s.Response + CURVE_BUFFER_SIZE, Complex(0.0, 0.0));
  if (s.RefResponse) std::fill(s.RefResponse, s.RefResponse + CURVE_BUFFER_SIZE, Complex(0.0, 0.0));
  if (!ok) ShowMessage("Memory not Allocated in Main Init");
  return ok;
}

bool DesignBuffersReady(const TDesignState& s) {
  return s.Freq && s.MagDb && s.RefMagDb && s.Phase && s.RefPhase && s.GroupDelay &&
         s.RefGroupDelay && s.Pulse && s.RefPulse && s.Response && s.RefResponse &&
         s.HilbertPhase && s.RefHilbertPhase && s.MagLin && s.RefMagLin;
}

void FreeDesignBuffers(TDesignState& s) {
  FreeBuffer(s.Freq);
  FreeBuffer(s.MagDb);
  FreeBuffer(s.RefMagDb);
  FreeBuffer(s.Phase);
  FreeBuffer(s.RefPhase);
  FreeBuffer(s.GroupDelay);
  FreeBuffer(s.RefGroupDelay);
  FreeBuffer(s.Pulse);
  FreeBuffer(s.RefPulse);
  FreeBuffer(s.Response);
  FreeBuffer(s.RefResponse);
  FreeBuffer(s.HilbertPhase);
  FreeBuffer(s.RefHilbertPhase);
  FreeBuffer(s.MagLin);
  FreeBuffer(s.RefMagLin);
}

void SetBufferAllocationLimitForTesting(int n) { g_allocationLimit = n; }
