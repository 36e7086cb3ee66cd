/*
 * Builds, checks, reads and writes the limits a filter has to meet, and turns them into edges and
 * regions on the frequency axis. MaskFieldsOf decides which fields a kind has and in what order;
 * parsing, writing and checking all walk that list, so they agree on the text form. ParseMaskText
 * splits the text, converts each part and hands the mask to FindMaskFault before giving it out.
 * MaskRegions builds on the order in which MaskEdges lists the edges. Frequencies are held in Hz
 * and written in kHz.
 */
#include "core/FilterMask.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/Formatfunctions.h"
#include "core/StringCopyWarning.h"

namespace {

using enum TFilterKind;
using enum TMaskField;

// Chooses the unit, the range and the number conversion of a field. A new field counts as a
// frequency unless it is excluded here.
bool IsFrequency(TMaskField field) { return field != PassLoss && field != StopAtten; }

// The text form's heading in capitals and units, "FP,FS,AP,AS (kHz,kHz,dB,dB)".
std::string TextFormOf(TFilterKind kind) {
  std::string names, units;
  for (TMaskField f : MaskFieldsOf(kind)) {
    if (!names.empty()) {
      names += ',';
      units += ',';
    }
    for (const char* c = MaskFieldName(f); *c != 0; ++c)
      names += static_cast<char>(*c >= 'a' && *c <= 'z' ? *c - 'a' + 'A' : *c);
    units += IsFrequency(f) ? "kHz" : "dB";
  }
  return names + " (" + units + ")";
}

// Empty parts are kept, so "1,,2" gives three parts and an empty text gives one. A field left
// blank therefore holds its place and the later ones do not shift.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    parts.push_back(
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

// A frequency read from kHz text by moving its decimal exponent, not by
// multiplying: the Hz are the double nearest to the decimal number, so that
// KilohertzText gives back the text it came from.
bool ReadKilohertz(const std::string& text, double& hz) {
  double khz = 0;
  // The whole text has to be a number before it is cut at its exponent.
  if (!TryParsePlainNumber(text, khz)) return false;
  const size_t e = text.find_first_of("eE");
  int exponent = 0;
  if (e != std::string::npos && !TryParseInt(text.substr(e + 1), exponent)) {
    hz = 1000.0 * khz;  // an exponent beyond int: the number is 0 anyway
    return true;
  }
  // "2.1" is read as "2.1e3", and "1.5e-2" as "1.5e1", which is 15 Hz. Multiplying the parsed
  // value by 1000 would round a second time and could land on a neighbouring double.
  std::string shifted = e == std::string::npos ? text : text.substr(0, e);
  GCC12_STRING_COPY_WARNING_OFF
  shifted += "e" + std::to_string(exponent + 3);
  GCC12_STRING_COPY_WARNING_ON
  return TryParsePlainNumber(shifted, hz);
}

// The shortest digits that read back as the Hz, written in kHz with the
// decimal point moved three places.
std::string KilohertzText(double hz) {
  // The shortest scientific form of a double takes at most 24 characters. to_chars writes no
  // terminating zero, so the string is built up to r.ptr.
  char buf[40];
  const std::to_chars_result r =
      std::to_chars(buf, buf + sizeof buf, hz, std::chars_format::scientific);
  const std::string sci(buf, r.ptr);  // "-2.1e+00"
  const size_t e = sci.find('e');
  int exponent = 0;
  // Infinity and NaN have no exponent to move and go through the plain division.
  if (!std::isfinite(hz) || e == std::string::npos || !TryParseInt(sci.substr(e + 1), exponent))
    return PlainNumberText(hz / 1000.0);
  // Only the digits are gathered; the sign and the point are written anew below. 2100 Hz is
  // "2.1e+03", which leaves "21" and, after the shift, exponent 0, so the result is "2.1".
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c >= '0' && c <= '9') digits += c;
  exponent -= 3;  // d.ddd x 10^exponent kHz
  std::string out = hz < 0 ? "-" : "";
  if (exponent < 0) {
    // 15 Hz is "1.5e+01": the exponent becomes -2, one zero goes in after the point, and the
    // result is "0.015".
    out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  } else {
    const size_t whole = static_cast<size_t>(exponent) + 1;
    // Zeros fill up the whole part when the digits run out: 200000 Hz has the single digit "2" and
    // exponent 2, so three places are needed and "200" comes out.
    if (digits.size() < whole) digits.append(whole - digits.size(), '0');
    out += digits.substr(0, whole);
    GCC12_STRING_COPY_WARNING_OFF
    if (digits.size() > whole) out += "." + digits.substr(whole);
    GCC12_STRING_COPY_WARNING_ON
  }
  return out;
}

// Counterpart of MaskFieldValue: a field must lead to the same member in both, or a mask read from
// text would not be written back the same.
void SetField(TFilterMask& mask, TMaskField field, double v) {
  switch (field) {
    case PassEdge:
      mask.PassEdgeHz = v;
      break;
    case StopEdge:
      mask.StopEdgeHz = v;
      break;
    case Centre:
      mask.CentreHz = v;
      break;
    case PassWidth:
      mask.PassWidthHz = v;
      break;
    case StopWidth:
      mask.StopWidthHz = v;
      break;
    case PassLoss:
      mask.PassLossDb = v;
      break;
    case StopAtten:
      mask.StopAttenDb = v;
      break;
  }
}

}  // namespace

// Sets just the fields that belong to the kind and checks nothing. The range and order rules are
// in FindMaskFault, which does not look at the fields left unset.
TFilterMask LowPassMask(double passEdgeHz, double stopEdgeHz, double passLossDb,
                        double stopAttenDb) {
  TFilterMask m;
  m.Kind = LowPass;
  m.PassEdgeHz = passEdgeHz;
  m.StopEdgeHz = stopEdgeHz;
  m.PassLossDb = passLossDb;
  m.StopAttenDb = stopAttenDb;
  return m;
}

TFilterMask HighPassMask(double passEdgeHz, double stopEdgeHz, double passLossDb,
                         double stopAttenDb) {
  // The two kinds have the same four fields; only the required order of the edges differs.
  TFilterMask m = LowPassMask(passEdgeHz, stopEdgeHz, passLossDb, stopAttenDb);
  m.Kind = HighPass;
  return m;
}

TFilterMask BandPassMask(double centreHz, double passWidthHz, double stopWidthHz, double passLossDb,
                         double stopAttenDb) {
  TFilterMask m;
  m.Kind = BandPass;
  m.CentreHz = centreHz;
  m.PassWidthHz = passWidthHz;
  m.StopWidthHz = stopWidthHz;
  m.PassLossDb = passLossDb;
  m.StopAttenDb = stopAttenDb;
  return m;
}

TFilterMask NotchMask(double centreHz, double passWidthHz, double stopWidthHz, double passLossDb,
                      double stopAttenDb) {
  TFilterMask m = BandPassMask(centreHz, passWidthHz, stopWidthHz, passLossDb, stopAttenDb);
  m.Kind = Notch;
  return m;
}

const char* FilterKindText(TFilterKind kind) {
  switch (kind) {
    case LowPass:
      return "a low pass";
    case HighPass:
      return "a high pass";
    case BandPass:
      return "a band pass";
    case Notch:
      return "a notch";
  }
  return "";
}

const char* MaskFieldName(TMaskField field) {
  switch (field) {
    case PassEdge:
      return "fp";
    case StopEdge:
      return "fs";
    case Centre:
      return "F0";
    case PassWidth:
      return "Bp";
    case StopWidth:
      return "Bs";
    case PassLoss:
      return "Ap";
    case StopAtten:
      return "As";
  }
  return "";
}

// The order is that of the text form, and also the order in which FindMaskFault tests the fields,
// so it decides which of several faults is reported.
std::vector<TMaskField> MaskFieldsOf(TFilterKind kind) {
  if (kind == LowPass || kind == HighPass) return {PassEdge, StopEdge, PassLoss, StopAtten};
  return {Centre, PassWidth, StopWidth, PassLoss, StopAtten};
}

double MaskFieldValue(const TFilterMask& mask, TMaskField field) {
  switch (field) {
    case PassEdge:
      return mask.PassEdgeHz;
    case StopEdge:
      return mask.StopEdgeHz;
    case Centre:
      return mask.CentreHz;
    case PassWidth:
      return mask.PassWidthHz;
    case StopWidth:
      return mask.StopWidthHz;
    case PassLoss:
      return mask.PassLossDb;
    case StopAtten:
      return mask.StopAttenDb;
  }
  return 0;
}

// Returns the first fault only. The range of each field comes before the comparisons between
// fields, so those work on finite numbers within range.
std::optional<TMaskFault> FindMaskFault(const TFilterMask& mask) {
  for (TMaskField f : MaskFieldsOf(mask.Kind)) {
    const double v = MaskFieldValue(mask, f);
    const std::string name = MaskFieldName(f);
    // The negated tests also catch a NaN.
    if (IsFrequency(f)) {
      if (!(v >= MASK_MIN_HZ && v <= MASK_MAX_HZ))
        return TMaskFault{f, name + " must lie between 0.001 and 100000 kHz"};
    } else if (!(v >= MASK_MIN_DB && v <= MASK_MAX_DB)) {
      return TMaskFault{f, name + " must lie between 0.001 and 300 dB"};
    }
  }
  // The stop limit lies outside the pass band, except in a notch, where the pass width encloses
  // the stop width. Equal values fail as well, since they would leave no room for a transition.
  switch (mask.Kind) {
    case LowPass:
      if (!(mask.StopEdgeHz > mask.PassEdgeHz)) return TMaskFault{StopEdge, "fs must be above fp"};
      break;
    case HighPass:
      if (!(mask.StopEdgeHz < mask.PassEdgeHz)) return TMaskFault{StopEdge, "fs must be below fp"};
      break;
    case BandPass:
      if (!(mask.StopWidthHz > mask.PassWidthHz))
        return TMaskFault{StopWidth, "Bs must be wider than Bp"};
      break;
    case Notch:
      if (!(mask.PassWidthHz > mask.StopWidthHz))
        return TMaskFault{PassWidth, "Bp must be wider than Bs"};
      break;
  }
  // Needed for every kind: the loss allowed in the pass band has to stay below the attenuation
  // demanded in the stop band.
  if (!(mask.PassLossDb < mask.StopAttenDb)) return TMaskFault{PassLoss, "Ap must be below As"};
  return std::nullopt;
}

TMaskParse ParseMaskText(TFilterKind kind, const std::string& text) {
  const std::vector<TMaskField> fields = MaskFieldsOf(kind);
  const std::vector<std::string> parts = Split(text);
  TMaskParse r;
  // Comparing the counts first lets the loop below index both lists with the same i.
  if (parts.size() != fields.size()) {
    r.Error =
        "expects " + TextFormOf(kind) + " for " + FilterKindText(kind) + ", not \"" + text + "\"";
    return r;
  }
  TFilterMask mask;
  mask.Kind = kind;
  for (size_t i = 0; i < fields.size(); ++i) {
    double v = 0;
    const bool read =
        IsFrequency(fields[i]) ? ReadKilohertz(parts[i], v) : TryParsePlainNumber(parts[i], v);
    if (!read) {
      r.Error = std::string(MaskFieldName(fields[i])) + " \"" + parts[i] + "\" is not a number";
      return r;
    }
    SetField(mask, fields[i], v);
  }
  if (const std::optional<TMaskFault> fault = FindMaskFault(mask)) {
    r.Error = fault->Text;
    return r;
  }
  // Reached only when every part was read and no fault was found; each earlier return leaves Mask
  // unset and gives the reason in Error.
  r.Mask = mask;
  return r;
}

// The kind is not part of the text, so whoever reads it back has to pass the same kind to
// ParseMaskText.
std::string MaskText(const TFilterMask& mask) {
  std::string out;
  for (TMaskField f : MaskFieldsOf(mask.Kind)) {
    if (!out.empty()) out += ',';
    const double v = MaskFieldValue(mask, f);
    if (IsFrequency(f))
      out += KilohertzText(v);
    else
      AppendPlainNumber(out, v);
  }
  return out;
}

void BandEdges(double centreHz, double widthHz, double& lowerHz, double& upperHz) {
  // The edges lie geometrically about the centre: lower * upper = centre squared and upper - lower
  // = width, and the root solves these two for the lower edge. A centre of 1000 Hz and a width of
  // 1500 Hz give sqrt(1000000 + 562500) = 1250, so the edges are 500 and 2000 Hz.
  const double half = 0.5 * widthHz;
  lowerHz = std::sqrt(centreHz * centreHz + half * half) - half;
  upperHz = lowerHz + widthHz;
}

// For a mask without a fault the edges come in rising frequency, and MaskRegions picks them by
// position, so a change of order here has to be followed there.
std::vector<TMaskEdge> MaskEdges(const TFilterMask& mask) {
  using enum TMaskBand;
  switch (mask.Kind) {
    case LowPass:
      return {{"fp", Pass, mask.PassEdgeHz}, {"fs", Stop, mask.StopEdgeHz}};
    case HighPass:
      return {{"fs", Stop, mask.StopEdgeHz}, {"fp", Pass, mask.PassEdgeHz}};
    case BandPass:
    case Notch:
      break;
  }
  double p1 = 0, p2 = 0, s1 = 0, s2 = 0;
  BandEdges(mask.CentreHz, mask.PassWidthHz, p1, p2);
  BandEdges(mask.CentreHz, mask.StopWidthHz, s1, s2);
  // A wider band has a lower first edge and a higher last one. The stop edges are therefore the
  // outer pair in a band pass and the inner pair in a notch.
  if (mask.Kind == BandPass)
    return {{"fs1", Stop, s1}, {"fp1", Pass, p1}, {"fp2", Pass, p2}, {"fs2", Stop, s2}};
  return {{"fp1", Pass, p1}, {"fs1", Stop, s1}, {"fs2", Stop, s2}, {"fp2", Pass, p2}};
}

// The gaps between neighbouring pass and stop edges belong to no region: with fp at 1000 Hz and fs
// at 3000 Hz, a low pass is left unconstrained between the two. The last region has no upper end
// and runs to infinity, so a caller has to cut it at its own highest frequency before drawing or
// stepping through it.
std::vector<TMaskRegion> MaskRegions(const TFilterMask& mask) {
  using enum TMaskBand;
  constexpr double OPEN = std::numeric_limits<double>::infinity();
  const std::vector<TMaskEdge> e = MaskEdges(mask);
  switch (mask.Kind) {
    case LowPass:
      return {{"pass band", Pass, 0, e[0].FreqHz}, {"stop band", Stop, e[1].FreqHz, OPEN}};
    case HighPass:
      return {{"stop band", Stop, 0, e[0].FreqHz}, {"pass band", Pass, e[1].FreqHz, OPEN}};
    case BandPass:
      return {{"lower stop band", Stop, 0, e[0].FreqHz},
              {"pass band", Pass, e[1].FreqHz, e[2].FreqHz},
              {"upper stop band", Stop, e[3].FreqHz, OPEN}};
    case Notch:
      return {{"lower pass band", Pass, 0, e[0].FreqHz},
              {"stop band", Stop, e[1].FreqHz, e[2].FreqHz},
              {"upper pass band", Pass, e[3].FreqHz, OPEN}};
  }
  return {};
}
