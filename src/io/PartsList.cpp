/*
 * Builds the parts list from the cascade circuit and writes it as CSV. PartsListRows makes two
 * passes, one that adds a row for each element other than a wire and one that counts equal parts,
 * which needs all rows in place. PartsListCsvText formats these rows and takes the last three
 * columns of the op-amp rows from the design's op-amp model.
 */
#include "io/PartsList.h"

#include <algorithm>
#include <cmath>

#include "analysis/NodalAnalysis.h"
#include "core/Formatfunctions.h"
#include "core/StringCopyWarning.h"
#include "io/SpiceNetlist.h"
#include "synthesis/ComponentSettings.h"
#include "synthesis/SectionNetwork.h"
#include "synthesis/StdValues.h"

namespace {

constexpr int VALUE_DIGITS = 15;  // as the netlist carries them

// A relative limit, so rounding does not split equal parts: at 1000 ohm, differences up to about
// 1e-6 ohm pass. The <= matters for op amps, whose values are all 0 and must compare equal to be
// counted together.
bool SameValue(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fabs(b); }

// The listing's text, its decimal separator '.' whatever the locale: the
// file must read the same everywhere.
std::string ListedText(double value, const std::string& unit) {
  std::string text = ListedValueText(value, unit);
  const char separator = DecimalSeparator();
  if (separator != '.') std::replace(text.begin(), text.end(), separator, '.');
  return text;
}

// Quoted when it holds a comma or a quote, as CSV readers expect.
std::string Field(const std::string& text) {
  if (text.find_first_of(",\"") == std::string::npos) return text;
  std::string quoted = "\"";
  // A quote inside the field is doubled, so 3"x is written as "3""x".
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string Number(double v) { return PlainNumberText(v, VALUE_DIGITS); }

}  // namespace

const char* PartKindText(TPartKind kind) {
  switch (kind) {
    case TPartKind::Resistor:
      return "resistor";
    case TPartKind::Capacitor:
      return "capacitor";
    case TPartKind::OpAmp:
      return "op amp";
  }
  return "";
}

std::vector<TPartsListRow> PartsListRows(const TDesignState& s) {
  const int n = std::clamp(s.Design.NumSections, 0, MAX_SECTIONS);
  TCircuit c;
  BuildCascadeCircuit(s.Design.CircuitType, s.Parts, n, c);
  const TComponentSettings& cs = ComponentSettings();
  const std::string ohm = s.OhmSign.empty() ? std::string("\u03A9") : s.OhmSign;
  std::vector<TPartsListRow> rows;
  for (const TCircuitElement& e : c.Elements) {
    if (e.Kind == TElementKind::WIRE) continue;
    TPartsListRow row;
    row.Designator = SpiceElementName(e);
    row.Section = e.Section;
    if (e.Kind == TElementKind::OP_AMP) {
      row.Kind = TPartKind::OpAmp;
    } else {
      const bool resistor = e.Kind == TElementKind::RESISTOR;
      const StdKind kind = resistor ? StdKind::Resistor : StdKind::Capacitor;
      row.Kind = resistor ? TPartKind::Resistor : TPartKind::Capacitor;
      row.Value = e.Value;
      row.Listed = ListedText(e.Value, resistor ? ohm : "F");
      // A value is in the series when rounding to the nearest series value leaves it unchanged.
      // Otherwise, or when cs.Exists is false, Series stays empty, while the tolerance is filled
      // in either way.
      if (cs.Exists && SameValue(NearestStdValue(kind, e.Value), e.Value))
        row.Series = StdSeriesName(ActiveStdSeries(kind));
      row.Tolerance = ToleranceClassText(resistor ? cs.ResTolerance : cs.CapTolerance);
    }
    rows.push_back(row);
  }
  for (TPartsListRow& row : rows) {
    // Each row also matches itself, so the count is at least 1; three equal resistors give three
    // rows, each with a count of 3.
    row.Count = static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](const auto& other) {
      return other.Kind == row.Kind && SameValue(other.Value, row.Value);
    }));
  }
  return rows;
}

std::string PartsListCsvText(const TDesignState& s) {
  const TOpAmpModel opAmp = OpAmpModelOf(s);
  std::string out =
      "designator,kind,value,listed,series,tolerance,section,count,gbw_hz,ro_ohm,cin_f\r\n";
  for (const TPartsListRow& row : PartsListRows(s)) {
    const bool isOpAmp = row.Kind == TPartKind::OpAmp;
    out += Field(row.Designator) + "," + PartKindText(row.Kind) + ",";
    out += isOpAmp ? "" : Number(row.Value);
    GCC12_STRING_COPY_WARNING_OFF
    out += "," + Field(row.Listed) + "," + Field(row.Series) + "," + Field(row.Tolerance) + ",";
    GCC12_STRING_COPY_WARNING_ON
    out += std::to_string(row.Section) + "," + std::to_string(row.Count) + ",";
    if (isOpAmp) {
      // A flat model leaves the GBW field empty; the comma that follows keeps Ro and Cin in their
      // columns.
      if (!opAmp.Flat) out += Number(opAmp.GBW);
      GCC12_STRING_COPY_WARNING_OFF
      out += "," + Number(opAmp.Ro) + "," + Number(opAmp.Cin);
      GCC12_STRING_COPY_WARNING_ON
    } else {
      // With the comma after the count, these delimit three empty fields and bring the row to the
      // header's eleven columns.
      out += ",,";
    }
    out += "\r\n";
  }
  return out;
}
