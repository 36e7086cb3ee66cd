#include "synthesis/Valuecalculations.h"

#include <algorithm>
#include <iterator>

#include "core/CheckedMath.h"
#include "core/CircuitTraits.h"
#include "core/Formatfunctions.h"
#include "core/Messages.h"
#include "core/PartsChoice.h"
#include "core/StringCopyWarning.h"
#include "synthesis/StdValuesTogether.h"

namespace {

constexpr double TWO_PI = 6.283185307179586;
constexpr double MIN_LOWERED_C1 = 1e-13;  // farad; the lowering gives up below this

double Omega(const TDesignState& s) { return TWO_PI * s.Design.F0; }

// Below 1.001 the gain stage is a voltage follower.
void SetGainStage(TComponentSet& w, double G, double dcResistance) {
  if (G > 1.001) {
    w.R3 = dcResistance * G / (G - 1);
    w.R4 = dcResistance * G;
  } else {
    w.R4 = 0;
    w.R3 = NOT_USED_VALUE;
  }
}

bool StandardParts(const TDesignState& s) {
  return PartsModeOfRecord(s.Design) != TPartsMode::Exact;
}

void StoreComponentSet(TPartsArrays& p, int i, const TComponentSet& w) {
  p.R1[i] = w.R1;
  p.R2[i] = w.R2;
  p.R3[i] = w.R3;
  p.R4[i] = w.R4;
  p.C1[i] = w.C1;
  p.C2[i] = w.C2;
}

}  // namespace

int& BandPassPrototypeOffset() {
  static int g = 0;
  return g;
}

void PrepareSection(TDesignState& s, int i, double ratio) {
  const FILT_STRUCT& d = s.Design;
  TComponentSet& w = s.Work;
  TSectionHints& hints = s.Hints;
  const double a = s.SectA[i];
  const double b = s.SectB[i];
  const double c = s.SectC[i];
  const double G = d.SectionGain;
  const bool selected = i == d.SelectedSection;
  w.C1 = d.C1Value[i];
  w.C2 = d.C2Value[i];
  // The capacitors entered on another series go onto the IEC series, so that
  // every part listed is one that can be ordered; the entries stay.
  if (ComponentSettings().IecSeries && StandardParts(s)) {
    w.C1 = NearestStdValue(StdKind::Capacitor, w.C1);
    w.C2 = NearestStdValue(StdKind::Capacitor, w.C2);
  }
  const double entered = w.C1;

  // Suggested capacitor, 10 nF at 1 kHz.
  const double S = NearestStdValue(StdKind::Capacitor, 1e-5 / d.F0);
  const std::string suggestion = "~ " + EngFormat(S, 2, "F");

  double L = 0;  // C1 upper limit
  bool lowerC1 = false;
  GCC12_STRING_COPY_WARNING_OFF
  switch (d.CircuitType) {
    case VCVS_LPF:
    case MFB_LPF:
      // Where the discriminant of the resistor equation reaches zero.
      if (d.CircuitType == VCVS_LPF)
        L = (4 * c * (G - 1) + b * b) * w.C2 * 0.25 / c;
      else
        L = b * b * w.C2 / (4 * c * (G + 1));
      if (selected) {
        hints.C1ValueLabelCaption = "Set < " + EngFormat(L, 2, "F");
        hints.C1ValueLabelVisible = a != 0;
      }
      hints.C2PanelVisible = true;
      hints.C2LabelCaption = suggestion;
      if (a == 0) w.C2 = d.CircuitType == VCVS_LPF ? NOT_USED_VALUE : 0;
      lowerC1 = a != 0;
      break;
    case VCVS_HPF:
      hints.C2PanelVisible = false;
      hints.C1ValueLabelCaption = " ";
      if (a != 0) {
        w.C2 = w.C1;
      } else {
        w.C1 = NOT_USED_VALUE;
        w.C2 = entered;
      }
      break;
    case MFB_HPF:
      hints.C2PanelVisible = false;
      hints.C1ValueLabelCaption = " ";
      // Pass-band gain C1/C2.
      w.C2 = NearestStdValue(StdKind::Capacitor, w.C1 / G);
      break;
    case VCVS_BPF:
      hints.C2PanelVisible = false;
      hints.C1ValueLabelCaption = " ";
      w.C2 = NOT_IN_CIRCUIT;
      break;
    case MFB_BPF:
      L = ratio > 0 ? ratio * w.C2 : 10;
      if (L < 1e-12) L = 1e-12;
      hints.C2PanelVisible = true;
      hints.C2LabelCaption = suggestion;
      hints.C1ValueLabelCaption = " ";
      lowerC1 = true;
      break;
    case NOTCH:
      hints.C2PanelVisible = false;
      hints.C1ValueLabelCaption = " ";
      // Listed value of the 2 C1 capacitor to ground.
      w.C2 = NearestStdValue(StdKind::Capacitor, 2 * w.C1);
      break;
    default:
      break;
  }
  GCC12_STRING_COPY_WARNING_ON

  if (lowerC1) {
    // Strictly below the limit. A step that does not lower C1 (a non-finite C1,
    // or a series too coarse for twice the tolerance) ends the loop, which would
    // otherwise never finish.
    while (w.C1 >= L && w.C1 > MIN_LOWERED_C1) {
      const double lowered = StepCapacitor(w.C1, false);
      if (!(lowered < w.C1)) break;
      w.C1 = lowered;
    }
  }

  if (selected) hints.C1ValueBoxYellow = entered > w.C1;
}

void CalcVcvsLpfValues(TDesignState& s, int i) {
  PrepareSection(s, i, 0);
  TComponentSet& w = s.Work;
  const double a = s.SectA[i];
  const double b = s.SectB[i];
  const double c = s.SectC[i];
  const double G = s.Design.SectionGain;
  const double omega = Omega(s);
  const double C1 = w.C1;
  const double C2 = w.C2;

  if (a != 0) {
    const double D = C2 * C2 * (4 * c * (G - 1) + b * b) - 4 * c * C1 * C2;
    if (D < 0) {
      w.R1 = w.R2 = NO_SOLUTION_VALUE;
    } else {
      w.R1 = 2 / ((vm::sqrt(D) + b * C2) * omega);
      w.R2 = 1 / (c * C1 * C2 * w.R1 * omega * omega);
    }
    // R3 || R4 = R1 + R2, the DC resistance at the non-inverting input.
    SetGainStage(w, G, w.R1 + w.R2);
  } else {
    w.R2 = 0;
    w.R1 = 1 / (omega * C1 * c);
    SetGainStage(w, G, w.R1);
  }
  StoreSectionValues(s, i);
}

void CalcMfbLpfValues(TDesignState& s, int i) {
  PrepareSection(s, i, 0);
  TComponentSet& w = s.Work;
  const double a = s.SectA[i];
  const double b = s.SectB[i];
  const double c = s.SectC[i];
  const double G = s.Design.SectionGain;
  const double omega = Omega(s);
  const double C1 = w.C1;
  const double C2 = w.C2;

  w.R4 = NOT_IN_CIRCUIT;
  if (a == 0) {
    w.R3 = 0;
    w.R2 = 1 / (omega * C1 * c);
    w.R1 = w.R2 / G;
  } else {
    const double D = b * b * C2 * C2 - 4 * c * C1 * C2 * (G + 1);
    if (D < 0) {
      w.R1 = w.R2 = w.R3 = NO_SOLUTION_VALUE;
    } else {
      w.R2 = 2 * (G + 1) / ((vm::sqrt(D) + b * C2) * omega);
      w.R1 = w.R2 / G;
      w.R3 = 1 / (c * C1 * C2 * w.R2 * omega * omega);
    }
  }
  StoreSectionValues(s, i);
}

void CalcVcvsHpfValues(TDesignState& s, int i) {
  PrepareSection(s, i, 0);
  TComponentSet& w = s.Work;
  const double a = s.SectA[i];
  const double b = s.SectB[i];
  const double c = s.SectC[i];
  const double G = s.Design.SectionGain;
  const double omega = Omega(s);
  const double C1 = w.C1;
  const double C2 = w.C2;

  if (a == 0) {
    w.R2 = c / (C2 * omega);
    w.R1 = NOT_USED_VALUE;
  } else {
    w.R2 = 4 * c / ((vm::sqrt(8 * c * (G - 1) + b * b) + b) * C1 * omega);
    w.R1 = c / (C1 * C1 * w.R2 * omega * omega);
  }
  // R3 || R4 = R2.
  SetGainStage(w, G, w.R2);
  StoreSectionValues(s, i);
}

void CalcMfbHpfValues(TDesignState& s, int i) {
  PrepareSection(s, i, 0);
  TComponentSet& w = s.Work;
  const double a = s.SectA[i];
  const double b = s.SectB[i];
  const double c = s.SectC[i];
  const double omega = Omega(s);
  const double C1 = w.C1;
  const double C2 = w.C2;

  w.R3 = w.R4 = NOT_IN_CIRCUIT;
  if (a == 0) {
    w.R2 = c / (C2 * omega);
    w.R1 = NOT_USED_VALUE;
  } else {
    const double k = 2 * C1 + C2;
    w.R1 = b / (omega * k);
    w.R2 = k * c / (C1 * C2 * b * omega);
  }
  StoreSectionValues(s, i);
}

void CalcBpfValues(TDesignState& s, int i) {
  const FILT_STRUCT& d = s.Design;
  int& g = BandPassPrototypeOffset();
  if (i == 0) g = 0;
  const int j = (g + i) / 2;
  if (s.SectA[j] == 0) g = 1;  // the first-order prototype section gives one section
  const double a = s.SectA[j];
  const double b = s.SectB[j];
  const double c = s.SectC[j];
  const double G = d.SectionGain;
  const double omega = Omega(s);

  const double Qbp = d.F0 / d.BandWidth;
  double H, B, C;  // H s_n / (s_n^2 + B s_n + C)
  if (a != 0) {
    // The pole pair becomes two sections at W F0 and F0 / W with the same Q.
    const double E_a = (4 * Qbp * Qbp + c) * (4 * Qbp * Qbp + c) - (2 * b * Qbp) * (2 * b * Qbp);
    if (E_a < 0) {
      ShowMessage("E_a calc fails", "Error");
      return;
    }
    const double E_b = vm::sqrt(E_a) + 4 * Qbp * Qbp + c;
    if (E_b < 0) {
      ShowMessage("E_b calc fails", "Error");
      return;
    }
    const double Q = vm::sqrt(0.5 * E_b) / b;
    const double K2 = b * Q / Qbp;
    const double D_b = K2 * K2 - 4;
    if (D_b < 0) {
      ShowMessage("D_b calc fails", "Error");
      return;
    }
    const double W = (vm::sqrt(D_b) + K2) * 0.5;
    H = vm::sqrt(c) * G / Qbp;
    if (i % 2 == 0) {
      B = W / Q;
      C = W * W;
    } else {
      B = 1 / (W * Q);
      C = 1 / (W * W);
    }
  } else {
    H = G * c / Qbp;
    B = c / Qbp;
    C = 1;
  }
  const double r = H * B == C ? -1 : C / (H * B - C);

  PrepareSection(s, i, r);
  TComponentSet& w = s.Work;
  const double C1 = w.C1;
  const double C2 = w.C2;
  if (d.CircuitType == MFB_BPF) {
    w.R1 = 1 / (H * omega * C1);
    w.R2 = (B / omega) / ((C - B * H) * C1 + C * C2);
    w.R3 = (1 / C1 + 1 / C2) / (B * omega);
    w.R4 = NOT_IN_CIRCUIT;
  } else {
    w.R1 = 2 / (H * omega * C1);
    const double t = vm::sqrt((H - B) * (H - B) + 8 * C);
    w.R2 = 2 / (omega * C1 * (t - B));
    w.R3 = (1 / w.R1 + 1 / w.R2) / (omega * omega * C1 * C1 * C);
    // Two R4 set the stage gain to 2; in parallel they equal R3.
    w.R4 = 2 * w.R3;
  }
  StoreSectionValues(s, i);
}

void CalcNotchValues(TDesignState& s, int i) {
  PrepareSection(s, i, 0);
  TComponentSet& w = s.Work;
  const double omega = Omega(s);
  const double C1 = w.C1;
  const double Qn = s.Design.F0 / s.Design.BandWidth;
  const double m = 1.0;  // depth factor
  w.R1 = 0.5 / (omega * m * Qn * C1);
  w.R2 = 2 * m * Qn / (omega * C1);
  w.R3 = w.R1 * w.R2 / (w.R1 + w.R2);
  w.R4 = NOT_IN_CIRCUIT;
  StoreSectionValues(s, i);
}

namespace {

struct TSectionValuesRow {
  CircuitType Type;
  TSectionValuesRoutine Routine;
};

// In the order of the CircuitType numbers, as the circuit table.
constexpr TSectionValuesRow SECTION_VALUES[] = {
    {VCVS_LPF, CalcVcvsLpfValues},
    {MFB_LPF, CalcMfbLpfValues},
    {VCVS_HPF, CalcVcvsHpfValues},
    {MFB_HPF, CalcMfbHpfValues},
    // The two band-pass circuits share one routine.
    {VCVS_BPF, CalcBpfValues},
    {MFB_BPF, CalcBpfValues},
    {NOTCH, CalcNotchValues},
};
static_assert(std::size(SECTION_VALUES) == NUM_CIRCUIT_TYPES, "one routine per circuit");

constexpr bool SectionValuesInOrder() {
  for (int i = 0; i < NUM_CIRCUIT_TYPES; ++i)
    if (SECTION_VALUES[i].Type != i || SECTION_VALUES[i].Routine == nullptr) return false;
  return true;
}
static_assert(SectionValuesInOrder(), "row i is the routine of circuit type i");

}  // namespace

TSectionValuesRoutine FindSectionValues(CircuitType circuitType) {
  if (circuitType < 0 || circuitType >= NUM_CIRCUIT_TYPES) return nullptr;
  return SECTION_VALUES[circuitType].Routine;
}

void StoreSectionValues(TDesignState& s, int i) {
  const TComponentSet& w = s.Work;
  StoreComponentSet(s.ExactParts, i, w);
  // Capacitors are standard values already when they come from the steps.
  TComponentSet stored = w;
  // With the sets chosen together, CalcSectionValues replaces the resistors
  // once every section is known.
  if (StandardParts(s)) stored = RoundResistorsIndependently(w);
  StoreComponentSet(s.Parts, i, stored);
}

void CalcSectionValues(TDesignState& s) {
  const TSectionValuesRoutine routine = FindSectionValues(CircuitOf(s.Design));
  if (routine == nullptr) return;
  // The per-section arrays bound the count whatever a loaded record says.
  const int n = std::clamp(s.Design.NumSections, 0, MAX_SECTIONS);
  for (int i = 0; i < n; ++i) routine(s, i);
  if (ComponentSettings().JointStdValues && StandardParts(s))
    ChooseStdValuesTogether(s.Design.CircuitType, s.Design.F0, n, s.ExactParts, s.Parts);
}
