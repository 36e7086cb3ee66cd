// Number text: engineering, fixed and scientific formats, and parsing with the
// system locale's decimal separator. Text is UTF-8.
#pragma once

#include <string>

// x = m * 10^exp with 1 <= |m| < 10; 0 gives m = 0, exp = 0.
double SplitMantissa(double x, int& exp);
double RoundToSigDigits(double x, int n);
// "100 pF", "1.00 nF", "Not Used" above 1e47.
std::string EngFormat(double x, int digits, const std::string& units);
std::string EngExpFormat(double x, int digits);
std::string FixedFormat(double x, int decimals);
std::string FixedOrSciFormat(double x, int decimals);
std::string SciFormat(double x, int decimals);

enum class FloatFormat { Fixed, General };
std::string FloatToText(double x, FloatFormat format, int precision, int digits);

// Number text for files that programs read (CSV, netlists): always '.', never
// the locale's separator, no grouping. significantDigits 0 gives the shortest
// text that reads back as the same double; otherwise it is printf's "%.Ng" in
// the C locale, N at most 17 (all that a double carries). Non-finite values
// read "inf", "-inf", "nan".
std::string PlainNumberText(double x, int significantDigits = 0);
void AppendPlainNumber(std::string& out, double x, int significantDigits = 0);

bool TryParseDouble(const std::string& text, double& value);
// Number text of files and options, as PlainNumberText writes it: '.'
// whatever the locale, an exponent allowed, blanks around it ignored; false
// for anything else.
bool TryParsePlainNumber(const std::string& text, double& value);
double ParseDoubleDef(const std::string& text, double def);
bool TryParseInt(const std::string& text, int& value);
std::string IntText(int i);

// The decimal separator of the system default locale, read once on first use
// (from the locale that LC_ALL / LC_NUMERIC / LANG name; the process locale
// itself is left alone). Only '.' or ','; anything else reads as '.'.
char DecimalSeparator();
// The locale number-format settings that the formats use: the separator only.
struct TNumberFormat {
  char DecimalSeparator = '.';
};
const TNumberFormat& NumberFormat();
// Tests pin the separator; 0 makes the next call read the environment's locale
// again. The program itself never sets it.
void SetDecimalSeparatorForTesting(char separator);
