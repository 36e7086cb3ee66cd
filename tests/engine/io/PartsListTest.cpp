// The parts list against the netlist and the listing: the same parts under
// the same names with the same values; with the IEC series every listed value
// is a value of its series, and the listing, the netlist and the parts list
// carry the same one.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../synthesis/IecSeriesData.h"
#include "analysis/DesignPass.h"
#include "core/CircuitTraits.h"
#include "core/Formatfunctions.h"
#include "core/Initializevars.h"
#include "core/Messages.h"
#include "io/PartsList.h"
#include "io/SpiceNetlist.h"
#include "plot/ValuesListing.h"
#include "synthesis/ComponentSettings.h"
#include "synthesis/StdSeries.h"

namespace {

constexpr int STEP_20 = 16, STEP_10 = 8, STEP_5 = 4, STEP_2 = 2, STEP_1 = 1;

struct TEngineDesign {
  TDesignState s;
  TEngineDesign() {
    InitDesignDefaults(s);
    AllocateDesignBuffers(s);
  }
  ~TEngineDesign() { FreeDesignBuffers(s); }
};

double Tolerance(int step) {
  switch (step) {
    case STEP_20:
      return 0.2;
    case STEP_10:
      return 0.1;
    case STEP_5:
      return 0.05;
    case STEP_2:
      return 0.02;
    default:
      return 0.01;
  }
}

// The component window's settings for the duration of a test.
class PartsListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ComponentSettings();
    SetMessageSink([](const std::string&, const std::string&) {});
  }
  void TearDown() override {
    ComponentSettings() = saved_;
    SetMessageSink(nullptr);
  }
  static void Classes(int resStep, int capStep, bool iec, bool e192 = false) {
    TComponentSettings& cs = ComponentSettings();
    cs.Exists = true;
    cs.ResSeriesStep = resStep;
    cs.CapSeriesStep = capStep;
    cs.ResTolerance = Tolerance(resStep);
    cs.CapTolerance = Tolerance(capStep);
    cs.IecSeries = iec;
    cs.E192Resistors = e192;
  }
  TComponentSettings saved_;
};

void Design(TDesignState& s, int circuit, int family, int poles, TPartsMode parts, double C1 = 0,
            double C2 = 0) {
  InitDesignDefaults(s);
  for (int i = 0; C1 > 0 && i < MAX_SECTIONS; ++i) {
    s.Design.C1Value[i] = C1;
    s.Design.C2Value[i] = C2;
  }
  s.Design.CircuitType = circuit;
  s.Design.ResponseType = family;
  TDesignNumbers n;
  n.Poles = poles;
  n.RippleDb = 0.5;
  n.F0Hz = 2000;
  n.BandWidthHz = 500;
  n.GainDb = circuit == MFB_LPF || circuit == MFB_HPF ? 3 : 6;
  n.Gamma = -0.5;
  n.PartsMode = parts;
  ApplyDesignInputs(DesignInputsOf(n), s);
  CalculateDesign(s);
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(text);
  while (std::getline(in, field, separator)) fields.push_back(field);
  if (!text.empty() && text.back() == separator) fields.emplace_back();
  return fields;
}

// The CSV's lines, without their CR LF.
std::vector<std::vector<std::string>> CsvRows(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  for (std::string line : Split(csv, '\n')) {
    if (line.empty()) continue;
    EXPECT_EQ(line.back(), '\r');
    line.pop_back();
    rows.push_back(Split(line, ','));
  }
  return rows;
}

// Every element line of the netlist: its name and its value text (empty for
// the op-amp calls), in netlist order; the subcircuit's own lines are not
// the board's.
std::vector<std::pair<std::string, std::string>> NetlistParts(const std::string& netlist) {
  std::vector<std::pair<std::string, std::string>> parts;
  bool inside = false;
  std::vector<std::string> lines = Split(netlist, '\n');
  lines.erase(lines.begin());  // the title
  for (std::string line : lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(".control", 0) == 0) break;  // ngspice's commands
    if (line.rfind(".subckt", 0) == 0) inside = true;
    if (line.rfind(".ends", 0) == 0) inside = false;
    if (inside || line.empty() || line[0] == '*' || line[0] == '.' || line.rfind("VIN", 0) == 0)
      continue;
    const std::vector<std::string> f = Split(line, ' ');
    parts.emplace_back(f[0], line[0] == 'X' ? std::string() : f.back());
  }
  return parts;
}

// "4.75 kΩ" or "1.00 E12Ω" back to its number; NAN for "Not Used".
double ListedNumber(const std::string& text) {
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) return NAN;
  double v = 0;
  if (!TryParseDouble(text.substr(0, blank), v)) return NAN;
  const std::string rest = text.substr(blank + 1);
  if (!rest.empty() && rest[0] == 'E') return v * std::pow(10.0, std::stoi(rest.substr(1)));
  const std::map<char, double> prefixes = {{'G', 1e9},  {'M', 1e6},  {'k', 1e3},   {'m', 1e-3},
                                           {'u', 1e-6}, {'n', 1e-9}, {'p', 1e-12}, {'f', 1e-15}};
  const auto p = prefixes.find(rest.empty() ? ' ' : rest[0]);
  return p == prefixes.end() ? v : v * p->second;
}

const int FAMILIES[] = {BUTTERWORTH, CHEBYSHEV, BESSEL, GAUSS, ADJ_GAUSS, PAPOULIS};

// For every circuit, several orders and both parts modes (and the worst
// case, which lists the nominal parts): the parts list names the netlist's
// parts in the netlist's order with the netlist's value texts, wires and
// parts left out of neither, and the op amps carry the design's GBW, Ro and
// Cin.
TEST_F(PartsListTest, TheNetlistsPartsUnderItsNamesWithItsValues) {
  Classes(STEP_1, STEP_10, false);
  TEngineDesign e;
  for (int circuit = 0; circuit < NUM_CIRCUIT_TYPES; ++circuit) {
    for (int poles : {1, 2, 5, 6}) {
      for (TPartsMode parts : {TPartsMode::Exact, TPartsMode::Standard, TPartsMode::WorstCase}) {
        SCOPED_TRACE(testing::Message() << "circuit " << circuit << " poles " << poles << " "
                                        << PartsModeRecordText(parts));
        Design(e.s, circuit, BUTTERWORTH, poles, parts);
        const auto netlist = NetlistParts(SpiceNetlistText(e.s, "x.txt"));
        const auto rows = CsvRows(PartsListCsvText(e.s));
        ASSERT_EQ(rows.size(), netlist.size() + 1);
        EXPECT_EQ(rows[0].size(), 11u);
        int opAmps = 0;
        for (size_t k = 0; k < netlist.size(); ++k) {
          const std::vector<std::string>& row = rows[k + 1];
          ASSERT_EQ(row.size(), 11u) << k;
          EXPECT_EQ(row[0], netlist[k].first);
          EXPECT_EQ(row[2], netlist[k].second) << row[0];
          const char kind = netlist[k].first[0];
          EXPECT_EQ(row[1], kind == 'R' ? "resistor" : kind == 'C' ? "capacitor" : "op amp");
          if (kind == 'X') {
            ++opAmps;
            EXPECT_EQ(row[8], PlainNumberText(e.s.Design.OpAmpGBW, 15));
            EXPECT_EQ(row[9], PlainNumberText(e.s.Design.OpAmpRo, 15));
          } else {
            EXPECT_EQ(row[8] + row[9] + row[10], "");
          }
        }
        EXPECT_EQ(opAmps, e.s.Design.NumSections);
      }
    }
  }
}

// The count of a row is the number of rows of its kind and value; the
// designators are those of the netlist, so a second C1 and the R4 pair are
// rows of their own.
TEST_F(PartsListTest, RowsCountTheirEqualsAndSecondParts) {
  Classes(STEP_10, STEP_10, false);
  TEngineDesign e;
  Design(e.s, VCVS_BPF, BUTTERWORTH, 2, TPartsMode::Standard);
  const std::vector<TPartsListRow> rows = PartsListRows(e.s);
  std::map<std::string, int> names;
  for (const TPartsListRow& r : rows) {
    ++names[r.Designator];
    int same = 0;
    for (const TPartsListRow& o : rows) same += o.Kind == r.Kind && o.Value == r.Value;
    EXPECT_EQ(r.Count, same) << r.Designator;
  }
  for (const char* name : {"C1_0", "C1b_0", "R4_1", "R4b_1", "XU1_1"}) EXPECT_EQ(names[name], 1);
  // Two sections of two C1 each, all of one value; two op amps.
  for (const TPartsListRow& r : rows) {
    if (r.Kind == TPartKind::Capacitor) {
      EXPECT_EQ(r.Count, 4) << r.Designator;
    }
    if (r.Kind == TPartKind::OpAmp) {
      EXPECT_EQ(r.Count, 2);
    }
  }
}

// The classes' own series as typed here (E24 with its irregular values), and
// the IEC series from the test data.
bool InSeriesOf(double x, int step, bool iec, bool e192) {
  static const TIecSeriesData data = ReadIecSeriesData();
  if (iec && step <= STEP_2) {
    return InIecSeries(data.Values.at(step == STEP_2 ? "E48" : e192 ? "E192" : "E96"), x);
  }
  const std::vector<double> e24 = {1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 1.8, 2.0, 2.2, 2.4, 2.7, 3.0,
                                   3.3, 3.6, 3.9, 4.3, 4.7, 5.1, 5.6, 6.2, 6.8, 7.5, 8.2, 9.1};
  std::vector<double> decade;
  for (size_t i = 0; i < e24.size(); i += step / STEP_5) decade.push_back(e24[i]);
  return InIecSeries(decade, x);
}

// With the IEC series, every value the listing shows, of every circuit,
// family, order and tolerance class, chosen alone or together, capacitors
// entered on another series too, is a value of
// its series, and the listing's text is the value that the netlist and the
// parts list carry.
TEST_F(PartsListTest, WithTheIecSeriesTheListingSaysWhatToBuild) {
  TEngineDesign e;
  const struct {
    int step;
    bool e192;
  } classes[] = {{STEP_20, false}, {STEP_10, false}, {STEP_5, false},
                 {STEP_2, false},  {STEP_1, false},  {STEP_1, true}};
  int values = 0;
  for (const auto& c : classes) {
    for (int circuit = 0; circuit < NUM_CIRCUIT_TYPES; ++circuit) {
      for (int family : FAMILIES) {
        for (int poles = 1; poles <= 8; ++poles) {
          Classes(c.step, c.step, true, c.e192);
          ComponentSettings().JointStdValues = poles % 2 == 0;
          SCOPED_TRACE(testing::Message() << "step " << c.step << " E192 " << c.e192 << " circuit "
                                          << circuit << " family " << family << " poles " << poles);
          // Capacitors entered on E12, which E48 and E96 do not have.
          Design(e.s, circuit, family, poles,
                 poles % 3 == 0 ? TPartsMode::WorstCase : TPartsMode::Standard, 4.7e-9, 2.2e-9);
          const auto netlist = NetlistParts(SpiceNetlistText(e.s, "x.txt"));
          std::map<std::string, std::string> netValue(netlist.begin(), netlist.end());
          std::map<std::string, TPartsListRow> listRow;
          for (const TPartsListRow& r : PartsListRows(e.s)) listRow[r.Designator] = r;
          int section = -1;
          for (const std::string& line : CircuitValuesListing(e.s)) {
            if (line.rfind("Section ", 0) == 0) section = std::stoi(line.substr(8));
            if (line.size() < 6 || line[2] != ' ') continue;
            const double listed = ListedNumber(line.substr(5));
            if (std::isnan(listed) || listed == 0) continue;  // not used, a wire
            const bool resistor = line[0] == 'R';
            ASSERT_TRUE(InSeriesOf(listed, c.step, true, c.e192 && resistor)) << line;
            const std::string name = line.substr(0, 2) + "_" + std::to_string(section);
            ASSERT_EQ(netValue.count(name), 1u) << name;
            const double net = std::stod(netValue[name]);
            EXPECT_NEAR(net, listed, 1e-12 * listed) << line;
            EXPECT_EQ(PlainNumberText(listRow[name].Value, 15), netValue[name]) << name;
            EXPECT_EQ(listRow[name].Listed, line.substr(5)) << name;
            EXPECT_FALSE(listRow[name].Series.empty()) << name;
            // The series changes, the tolerance class is kept.
            EXPECT_EQ(listRow[name].Tolerance, ToleranceClassText(Tolerance(c.step))) << name;
            ++values;
          }
        }
      }
    }
  }
  EXPECT_GT(values, 10000);
}

// With the table's own 1 % class the listing keeps its three figures, so a
// listed text can differ from the value built; the parts list gives both.
TEST_F(PartsListTest, TheTablesOnePercentClassListsRounded) {
  Classes(STEP_1, STEP_10, false);
  TEngineDesign e;
  Design(e.s, MFB_LPF, CHEBYSHEV, 5, TPartsMode::Standard);
  int differing = 0;
  for (const TPartsListRow& r : PartsListRows(e.s)) {
    if (r.Kind != TPartKind::Resistor) continue;
    EXPECT_EQ(r.Series, "E24 quarter points");
    EXPECT_EQ(r.Tolerance, "1 %");
    if (std::fabs(ListedNumber(r.Listed) - r.Value) > 1e-9 * r.Value) ++differing;
  }
  EXPECT_GT(differing, 0);
}

// Exact resistors belong to no series; the capacitors entered do. Under a ','
// locale the file still reads with '.', and every row has all its fields.
TEST_F(PartsListTest, ExactValuesAndTheLocale) {
  Classes(STEP_5, STEP_10, false);
  TEngineDesign e;
  Design(e.s, VCVS_LPF, BUTTERWORTH, 4, TPartsMode::Exact);
  const std::string dot = PartsListCsvText(e.s);
  SetDecimalSeparatorForTesting(',');
  const std::string comma = PartsListCsvText(e.s);
  SetDecimalSeparatorForTesting('.');
  EXPECT_EQ(comma, dot);
  for (const TPartsListRow& r : PartsListRows(e.s)) {
    if (r.Kind == TPartKind::Resistor) {
      EXPECT_EQ(r.Series, "") << r.Designator;
    }
    if (r.Kind == TPartKind::Capacitor) {
      EXPECT_EQ(r.Series, "E12") << r.Designator;
    }
    if (r.Kind == TPartKind::OpAmp) {
      EXPECT_EQ(r.Listed + r.Series + r.Tolerance, "");
    }
  }
  const auto rows = CsvRows(dot);
  EXPECT_EQ(rows[0][0], "designator");
  for (const auto& row : rows) EXPECT_EQ(row.size(), 11u);
  // The ideal op amp asks for no bandwidth.
  e.s.Design.IdealOpAmp = 1;
  const auto ideal = CsvRows(PartsListCsvText(e.s));
  EXPECT_EQ(ideal.back()[1], "op amp");
  EXPECT_EQ(ideal.back()[8], "");
}

}  // namespace
