/*
 * Turns doubles into text and text into numbers, and checks the exact characters or values that
 * come out, mostly from tables. The decimal separator is shared by the whole process: the fixture
 * sets it to '.' around each test, tests that need ',' override it, and 0 makes the next use read
 * the environment again. The fixture also empties the maths error log first and demands that it is
 * still empty at the end. Two tests go further and change environment variables or the thread's C
 * locale, and they put these back before they end.
 */
#include <gtest/gtest.h>
#include <locale.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/Formatfunctions.h"
#include "core/MathErrors.h"

namespace {

// The two UTF-8 bytes of the Greek capital omega, written as escapes so that the source file's
// encoding does not matter.
const std::string OHM = "\xCE\xA9";

// Every test starts from a known separator and leaves '.' behind. Formatting
// never trips the maths guard.
class NumberText : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparatorForTesting('.');
    ClearMathErrorLogForTesting();
  }
  void TearDown() override {
    SetDecimalSeparatorForTesting('.');
    // The streamed part is evaluated only when the expectation fails, so front() is never called
    // on an empty log.
    EXPECT_TRUE(MathErrorLog().empty()) << MathErrorLog().front();
  }
};

// The digits member counts the digits after the first one, not the decimals: with 2, the text has
// three significant digits, as in 1.00, 47.0 and 100.
struct EngCase {
  double x;
  int digits;
  const char* units;
  const char* text;
};

TEST_F(NumberText, EngFormat) {
  // Rounding comes before the choice of prefix: 999.9e-12 rounds to 1000 pF and must therefore
  // appear as 1.00 nF. The "Not Used" text is for huge positive values; -1e50 is still written as
  // a number. A digit count of 20 is cut to 15, which leaves 13 decimals after "100". Blanks at
  // the end of the unit are kept.
  const EngCase cases[] = {
      {1e-10, 2, "F", "100 pF"},
      {1e-9, 2, "F", "1.00 nF"},
      {4.7e-8, 2, "F", "47.0 nF"},
      {2.2e-11, 2, "F", "22.0 pF"},
      {0.0, 2, "F", "0.00 F"},
      {2e47, 2, "F", "Not Used"},
      {1e50, 2, "F", "Not Used"},
      // the rounded mantissa reaches 10
      {9.999e-9, 2, "F", "10.0 nF"},
      {999.9e-12, 2, "F", "1.00 nF"},
      // exponents outside the prefix table stand in the prefix place
      {1e12, 2, "Hz", "1.00 E12Hz"},
      {1e-18, 2, "Hz", "1.00 E-18Hz"},
      {1e-18, 2, "F", "1.00 E-18F"},
      {1.5e9, 2, "Hz", "1.50 GHz"},
      {2.5e-3, 2, "s", "2.50 ms"},
      {3.3e-6, 2, "s", "3.30 us"},
      {1e-15, 2, "F", "1.00 fF"},
      {-4.7e-8, 2, "F", "-47.0 nF"},
      {-1e50, 2, "F", "-100 E48F"},
      {5000, 2, "Hz   ", "5.00 kHz   "},
      {123456, 0, "Hz", "100 kHz"},
      {1e-10, 20, "F", "100.0000000000000 pF"},
      {4.9406564584124654e-324, 2, "F", "4.94 E-324F"},  // subnormal: no underflow on the way
      {1e-300, 2, "F", "1.00 E-300F"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EngFormat(c.x, c.digits, c.units), c.text) << c.x << " " << c.units;
  }
  EXPECT_EQ(EngFormat(15915.494, 2, OHM), "15.9 k" + OHM);
  EXPECT_EQ(EngFormat(4.7e6, 2, OHM), "4.70 M" + OHM);
}

TEST_F(NumberText, EngExpAndSciFormat) {
  // The exponent is a multiple of three, as with the prefixes, and the digit count works the same
  // way: 123456 with 1 keeps two significant digits and gives 120E3.
  EXPECT_EQ(EngExpFormat(0.0047, 2), "4.70E-3");
  EXPECT_EQ(EngExpFormat(123456, 1), "120E3");
  EXPECT_EQ(EngExpFormat(9.9999e-9, 2), "10.0E-9");
  EXPECT_EQ(EngExpFormat(0.0, 2), "0.00E0");
  EXPECT_EQ(SciFormat(1.2346e-20, 3), "1.235E-20");
  EXPECT_EQ(SciFormat(4e5, 1), "4.0E5");
  EXPECT_EQ(SciFormat(9.9996, 3), "1.000E1");  // carry, formatted again
  EXPECT_EQ(SciFormat(-0.0004, 3), "-4.000E-4");
  EXPECT_EQ(SciFormat(2.5, 40), "2.500000000000000E0");  // decimals clamp to 15
}

// Shared by the fixed, fixed-or-scientific and general tables. In the general table the decimals
// member holds significant digits instead.
struct FixedCase {
  double x;
  int decimals;
  const char* text;
};

TEST_F(NumberText, FixedFormatRoundsOnceTiesAwayFromZero) {
  // 2.5, 0.125 and 0.375 are exact in binary, so they are true ties; printf in its usual rounding
  // mode would give 2 and 0.12 for the first two. Only 18 significant digits are taken from the
  // double and zeros fill the rest, which is why the 21-digit number ends in 000. A negative
  // decimal count acts as 0.
  const FixedCase cases[] = {
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {0.5, 0, "1"},
      {1.5, 0, "2"},
      {0.125, 2, "0.13"},
      {0.375, 2, "0.38"},
      {-0.125, 2, "-0.13"},
      {2.675, 2, "2.67"},  // the double is just below 2.675
      {1.005, 2, "1.00"},  // just below 1.005
      {0.0, 3, "0.000"},
      {-0.0, 2, "0.00"},
      {-0.0001, 2, "0.00"},  // rounds to zero: no minus sign
      {5000.0, 3, "5000.000"},
      {1234567.891, 1, "1234567.9"},
      {9.9996, 3, "10.000"},
      {0.1, 18, "0.100000000000000006"},  // 18 significant digits of the double
      {0.1, 25, "0.100000000000000006"},  // decimals clamp to 18
      {1.0 / 3.0, 18, "0.333333333333333315"},
      {123.456, 18, "123.456000000000003000"},  // 18 significant digits, then zeros
      {1e20, 2, "100000000000000000000.00"},
      {123456789012345678901.0, 0, "123456789012345684000"},
      {5.0, -3, "5"},
  };
  for (const auto& c : cases) EXPECT_EQ(FixedFormat(c.x, c.decimals), c.text) << c.x;
}

TEST_F(NumberText, FixedOrSciFormat) {
  // The fixed form gives way when it would show only zeros: 0.0004 with 3 decimals becomes
  // 4.000E-4, while 0.001 stays fixed. 1e-19 counts as zero. 3e-17 is visible with 18 decimals but
  // not with 16, and the scientific text then stops at 15 decimals.
  const FixedCase cases[] = {
      {0.0, 3, "0.000"},
      {0.0, 0, "0"},
      {1e-19, 2, "0.00"},
      {0.0004, 3, "4.000E-4"},
      {0.0016, 3, "0.002"},
      {0.001, 3, "0.001"},
      {12.3456, 2, "12.35"},
      {-0.0004, 3, "-4.000E-4"},
      {3e-17, 18, "0.000000000000000030"},
      {3e-17, 16, "3.000000000000000E-17"},
  };
  for (const auto& c : cases) EXPECT_EQ(FixedOrSciFormat(c.x, c.decimals), c.text) << c.x;
}

TEST_F(NumberText, CommaLocaleFormats) {
  SetDecimalSeparatorForTesting(',');
  EXPECT_EQ(NumberFormat().DecimalSeparator, ',');
  EXPECT_EQ(FixedOrSciFormat(0.0, 3), "0.000");  // always '.'
  EXPECT_EQ(FixedOrSciFormat(0.0016, 3), "0,002");
  EXPECT_EQ(FixedFormat(2.5, 1), "2,5");
  EXPECT_EQ(EngFormat(4.7e-8, 2, "F"), "47,0 nF");
  EXPECT_EQ(EngFormat(9.999e-9, 2, "F"), "10,0 nF");  // carry check reads ',' text
  EXPECT_EQ(SciFormat(9.9996, 3), "1,000E1");
  EXPECT_EQ(FloatToText(-2.5, FloatFormat::General, 4, 1), "-2,5");
}

// The separator comes from the locale the environment names (LC_ALL, then
// LC_NUMERIC, then LANG), read once: the route the program takes, since
// nothing else sets it. The set-up generates de_DE.UTF-8, so both answers are
// seen on every machine that ran it.
TEST_F(NumberText, SeparatorFromTheEnvironmentLocale) {
  // Only asks whether the locale is installed, and frees the handle at once. Without this check,
  // the rows that expect ',' would fail with no hint at the cause.
  locale_t de = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
  ASSERT_NE(de, static_cast<locale_t>(0)) << "de_DE.UTF-8 is missing: run scripts/setup.sh";
  freelocale(de);

  const char* const names[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
  // Keeps copies, because a pointer from getenv may go stale once setenv runs. An empty optional
  // marks a variable that was not set, which differs from one set to an empty text.
  std::vector<std::optional<std::string>> saved;
  for (const char* name : names) {
    const char* v = std::getenv(name);
    saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
  }
  // A null argument removes the variable, so each row fully decides what the lookup finds.
  auto setAll = [&](const char* all, const char* numeric, const char* lang) {
    const char* values[] = {all, numeric, lang};
    for (int i = 0; i < 3; ++i) {
      if (values[i]) {
        setenv(names[i], values[i], 1);
      } else {
        unsetenv(names[i]);
      }
    }
  };
  struct Case {
    const char* all;
    const char* numeric;
    const char* lang;
    char separator;
  };
  const Case cases[] = {
      {"C", nullptr, nullptr, '.'},
      {"de_DE.UTF-8", nullptr, nullptr, ','},
      {nullptr, "de_DE.UTF-8", "C", ','},
      {nullptr, nullptr, "de_DE.UTF-8", ','},
      {"C", "de_DE.UTF-8", "de_DE.UTF-8", '.'},     // LC_ALL wins
      {"xx_NOWHERE.UTF-8", nullptr, nullptr, '.'},  // not installed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " + (c.numeric ? c.numeric : "-") + " " +
                 (c.lang ? c.lang : "-"));
    setAll(c.all, c.numeric, c.lang);
    // Forgets the separator held so far; without this, each row would see the answer of the one
    // before it.
    SetDecimalSeparatorForTesting(0);
    EXPECT_EQ(DecimalSeparator(), c.separator);
    EXPECT_EQ(FixedFormat(1.5, 1), c.separator == ',' ? "1,5" : "1.5");
  }

  // Fixes the answer to '.' first, then changes the environment without a reset, so the second
  // check can only pass if the stored answer is used.
  setAll("C", nullptr, nullptr);
  SetDecimalSeparatorForTesting(0);
  EXPECT_EQ(DecimalSeparator(), '.');
  setAll("de_DE.UTF-8", nullptr, nullptr);
  EXPECT_EQ(DecimalSeparator(), '.') << "never refreshed while the program runs";

  // Puts the three variables back for later tests; the separator itself is reset by TearDown.
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) {
      setenv(names[i], saved[i]->c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}

// Text for files that programs read keeps '.' under either separator, and
// with a digit count it is exactly printf's "%.Ng" in the C locale.
TEST_F(NumberText, PlainNumberTextIgnoresTheSeparator) {
  struct Case {
    double x;
    int digits;
    const char* text;
  };
  // A digit count of 0 asks for the shortest text that reads back as the same double: 0.1 gives
  // "0.1", but "0.10000000000000001" with 17. The exponent follows printf, with a small e and at
  // least two digits.
  const Case cases[] = {
      {0.5, 0, "0.5"},
      {0.1, 0, "0.1"},
      {0.1, 17, "0.10000000000000001"},
      {-2.5e-7, 0, "-2.5e-07"},
      {1e21, 0, "1e+21"},
      {1234.5, 3, "1.23e+03"},
      {-0.0, 17, "-0"},
      {std::numeric_limits<double>::infinity(), 17, "inf"},
      {-std::numeric_limits<double>::infinity(), 0, "-inf"},
  };
  for (char sep : {'.', ','}) {
    SetDecimalSeparatorForTesting(sep);
    for (const Case& c : cases) EXPECT_EQ(PlainNumberText(c.x, c.digits), c.text) << c.x;
    // The number is added behind the text already there, which must survive.
    std::string out = "x=";
    AppendPlainNumber(out, 0.25);
    EXPECT_EQ(out, "x=0.25");
  }
  EXPECT_EQ(PlainNumberText(std::nan(""), 17), "nan");

  locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  ASSERT_NE(c, static_cast<locale_t>(0));
  // snprintf and sscanf follow the thread's locale, so both need the C locale here. The previous
  // one must be back in place before freelocale, because a locale still in use may not be freed.
  locale_t before = uselocale(c);
  // The values include the smallest subnormal and the largest finite double, where a digit too few
  // would show first.
  for (double x : {1.0 / 3.0, -123456.789e-300, 6.02214076e23, 5e-324, 1.7976931348623157e308}) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", x);
    EXPECT_EQ(PlainNumberText(x, 17), buf);
    double back = 0.0;
    EXPECT_EQ(std::sscanf(PlainNumberText(x).c_str(), "%lf", &back), 1);
    EXPECT_EQ(back, x) << "the shortest text reads back as the same double";
  }
  uselocale(before);
  freelocale(c);
}

TEST_F(NumberText, RoundToSigDigits) {
  struct {
    double x;
    int n;
    double expect;
  } cases[] = {
      {-2.5, 1, -3.0},
      {2.5, 1, 3.0},
      {2.5, 0, 3.0},                                // n = 0 is 1
      {1.23456789012345678, 20, 1.23456789012345},  // n = 20 is 15
      {4.749e-8, 2, 4.7e-8},
      {9.96, 2, 10.0},
      {0.0, 3, 0.0},
      {-0.04449, 2, -0.044},
  };
  // The tolerance is relative, so for an expected 0.0 it is zero and the result must be exact.
  for (const auto& c : cases)
    EXPECT_NEAR(RoundToSigDigits(c.x, c.n), c.expect, std::fabs(c.expect) * 1e-14) << c.x;
}

TEST_F(NumberText, SplitMantissa) {
  // The value equals m times ten to the exponent, with m from 1 up to but not including 10 and
  // carrying the sign. Zero has no such form and gives 0 and 0.
  struct {
    double x;
    double m;
    int exp;
  } cases[] = {
      {0.0, 0.0, 0},        {1.0, 1.0, 0},     {-2.5, -2.5, 0},
      {4.7e-8, 4.7, -8},    {1e300, 1.0, 300}, {5e-324, 4.94065645841247, -324},
      {123456, 1.23456, 5},
  };
  for (const auto& c : cases) {
    // Starts from an exponent that no row expects, so a call that leaves it unset is noticed,
    // above all for zero.
    int e = 99;
    double m = SplitMantissa(c.x, e);
    EXPECT_NEAR(m, c.m, 1e-13 * std::fabs(c.m) + 1e-300) << c.x;
    EXPECT_EQ(e, c.exp) << c.x;
    if (c.x != 0.0) {
      EXPECT_GE(std::fabs(m), 1.0);
      EXPECT_LT(std::fabs(m), 10.0);
    }
  }
}

TEST_F(NumberText, GeneralFormatForTheMathLog) {
  // Rounding to four digits comes first and then decides the form: 9999.5 becomes 10000, one digit
  // too many, and reads 1E4, while 0.0000099999 rounds up to 0.00001 and stays in fixed form.
  // Trailing zeros are dropped.
  const FixedCase cases[] = {
      {-4.0, 4, "-4"},
      {0.0, 4, "0"},
      {2.0, 4, "2"},
      {1e99, 4, "1E99"},
      {-1e99, 4, "-1E99"},
      {1e-99, 4, "1E-99"},
      {0.3333333, 4, "0.3333"},
      {1234.0, 4, "1234"},
      {12345.0, 4, "1.235E4"},
      {9999.5, 4, "1E4"},
      {0.00001, 4, "0.00001"},
      {0.0000099999, 4, "0.00001"},
      {0.000001234, 4, "1.234E-6"},
      {2.5, 4, "2.5"},
      {1.0 / 3.0, 4, "0.3333"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FloatToText(c.x, FloatFormat::General, c.decimals, 1), c.text) << c.x;
  // The last argument is the least number of exponent digits in the general form, but the number
  // of decimals in the fixed form, as in "2.500" below.
  EXPECT_EQ(FloatToText(1e5, FloatFormat::General, 4, 2), "1E05");
  EXPECT_EQ(FloatToText(1.5e-7, FloatFormat::General, 4, 2), "1.5E-07");
  EXPECT_EQ(FloatToText(std::numeric_limits<double>::quiet_NaN(), FloatFormat::General, 4, 1),
            "NAN");
  EXPECT_EQ(FloatToText(-INFINITY, FloatFormat::General, 4, 1), "-INF");
  EXPECT_EQ(FloatToText(2.5, FloatFormat::Fixed, 15, 3), "2.500");
}

struct ParseCase {
  const char* text;
  bool ok;
  double value;
};

TEST_F(NumberText, TryParseDoublePointLocale) {
  // The whole text must be a number once outer blanks are gone, so a unit, hex digits, "inf" and
  // "nan" are refused. Too large a value fails, but too small a one reads as 0. In the last two
  // rows the exponent is at the edge of a 64-bit integer, and adjusting it for the position of the
  // point would overflow.
  const ParseCase cases[] = {
      {"1.5", true, 1.5},
      {"1.0E5", true, 1e5},
      {".001", true, 0.001},
      {"-3", true, -3.0},
      {"+2", true, 2.0},
      {"  5  ", true, 5.0},
      {"1e-3", true, 1e-3},
      {"1.", true, 1.0},
      {"1E+2", true, 100.0},
      {"1e-400", true, 0.0},
      {"1,5", false, 0},
      {"100pF", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"inf", false, 0},
      {"nan", false, 0},
      {"1e999", false, 0},
      {"abc", false, 0},
      {"1.2.3", false, 0},
      {"1e", false, 0},
      {".", false, 0},
      {"-", false, 0},
      {"0x10", false, 0},
      {"5 k", false, 0},
      // exponents beyond any integer type still read by their size
      {"10e9223372036854775807", false, 0},
      {"0.01e-9223372036854775808", true, 0.0},
  };
  for (const auto& c : cases) {
    // A value that no row expects, which shows whether a failed call has written to its output.
    double v = -777.0;
    EXPECT_EQ(TryParseDouble(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    } else {
      EXPECT_EQ(v, -777.0) << "value untouched on failure: " << c.text;
    }
  }
}

TEST_F(NumberText, TryParseDoubleCommaLocale) {
  SetDecimalSeparatorForTesting(',');
  // With ',' as separator, TryParseDouble takes '.' as well, but only one separator in a text:
  // "1.000,5" is not read as a thousand.
  const ParseCase cases[] = {
      {"1.5", true, 1.5}, {"1,5", true, 1.5},    {"1.0E5", true, 1e5}, {",001", true, 0.001},
      {"1.5.", false, 0}, {"1.000,5", false, 0}, {"100pF", false, 0},  {"", false, 0},
  };
  for (const auto& c : cases) {
    double v = 0;
    EXPECT_EQ(TryParseDouble(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
  // The formatter's own text reads back without any replacement.
  EXPECT_DOUBLE_EQ(ParseDoubleDef("10,000", 1.0), 10.0);
  // ParseDoubleDef is stricter than TryParseDouble here: '.' is not accepted under a ',' locale,
  // so "10.000" falls back to the default 1.0.
  EXPECT_DOUBLE_EQ(ParseDoubleDef("10.000", 1.0), 1.0);
}

TEST_F(NumberText, ParseDoubleDefAndInts) {
  EXPECT_DOUBLE_EQ(ParseDoubleDef("2.25", 1.0), 2.25);
  EXPECT_DOUBLE_EQ(ParseDoubleDef("x", 7.0), 7.0);
  const struct {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"3", true, 3},
      {" -12 ", true, -12},
      {"+7", true, 7},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},
      {"99999999999999999999", false, 0},
      {"1.5", false, 0},
      {"", false, 0},
      {"3x", false, 0},
      {"0x1F", false, 0},
      {"-", false, 0},
  };
  // One past the largest int is refused instead of wrapping round to a negative count.
  for (const auto& c : cases) {
    int v = -5;
    EXPECT_EQ(TryParseInt(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  EXPECT_EQ(IntText(-42), "-42");
  EXPECT_EQ(IntText(0), "0");
  // The lowest int has no positive counterpart, so it cannot be written by negating it first.
  EXPECT_EQ(IntText(-2147483647 - 1), "-2147483648");
}

}  // namespace
