#include "core/Formatfunctions.h"

#include <langinfo.h>
#include <locale.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/CheckedMath.h"
#include "core/StringCopyWarning.h"

namespace {

// ---------------------------------------------------------------------------
// Decimal separator of the system locale, read once.
// ---------------------------------------------------------------------------

char g_separator = 0;  // 0: not read yet

// Reads the radix character of the locale the environment names (LC_ALL,
// LC_NUMERIC, LANG) without touching the process locale, so that nothing else
// in the program changes behaviour.
char ReadLocaleSeparator() {
  char sep = '.';
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (loc != static_cast<locale_t>(0)) {
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    // A separator of more than one byte (none of the usual locales) falls back to '.'.
    if (radix != nullptr && radix[0] == ',' && radix[1] == '\0') sep = ',';
    freelocale(loc);
  }
  return sep;
}

// ---------------------------------------------------------------------------
// Exact decimal digits of a double.
// ---------------------------------------------------------------------------

// |x| = D[0].D[1]D[2]... x 10^exp10, the exact decimal value of the double.
struct ExactDigits {
  std::string digits;
  int exp10 = 0;
};

// A finite double is an odd integer times 2^e; for e < 0 its exact decimal
// expansion has exactly -e places after the point, so fixed output with that
// many places is the exact value, with no rounding by the converter (and only
// as many digits as the value really has: a few dozen for usual values).
ExactDigits ExactDecimal(double magnitude) {
  uint64_t bits = std::bit_cast<uint64_t>(magnitude);
  int expField = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t significand = bits & ((uint64_t(1) << 52) - 1);
  int e = -1074;
  if (expField != 0) {
    significand |= uint64_t(1) << 52;
    e = expField - 1075;
  }
  e += std::countr_zero(significand);
  int places = e < 0 ? -e : 0;

  char buf[1500];  // 309 integer digits, the point, up to 1074 places
  auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, places);
  std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
  size_t point = text.find('.');
  if (point == std::string_view::npos) point = text.size();
  ExactDigits out;
  out.digits.reserve(text.size());
  int firstWeight = static_cast<int>(point) - 1;  // weight of text[0]
  bool leading = true;
  int weight = firstWeight;
  for (char c : text) {
    if (c == '.') continue;
    if (leading && c == '0') {
      --weight;
      continue;
    }
    if (leading) {
      leading = false;
      out.exp10 = weight;
    }
    out.digits += c;
  }
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  return out;
}

// Rounds the exact digits so that the last kept digit has the weight 10^pos,
// exact ties away from zero. Returns the kept digits (possibly empty: the value
// rounds to zero) and updates exp10 for a carry into a new leading digit.
std::string RoundDigitsAt(const ExactDigits& d, int pos, int& exp10) {
  exp10 = d.exp10;
  int keep = d.exp10 - pos + 1;  // digits with weight >= 10^pos
  if (keep < 0) return {};
  bool up = keep < static_cast<int>(d.digits.size()) && d.digits[keep] >= '5';
  std::string kept = d.digits.substr(0, static_cast<size_t>(keep));
  while (kept.size() < static_cast<size_t>(keep)) kept += '0';
  if (up) {
    int i = keep - 1;
    while (i >= 0 && kept[i] == '9') kept[i--] = '0';
    if (i >= 0) {
      ++kept[i];
    } else {
      kept.insert(kept.begin(), '1');
      ++exp10;
    }
  }
  if (kept.find_first_not_of('0') == std::string::npos) return {};
  return kept;
}

std::string NonFiniteText(double x) {
  if (std::isnan(x)) return "NAN";
  return x < 0 ? "-INF" : "INF";
}

// Fixed text: the integer digits without grouping, then the separator and
// exactly `decimals` decimals. The value is rounded once, at whichever comes
// first: the last decimal or the last of `precision` significant digits;
// places beyond that are written as zeros. A value that rounds to zero has no
// minus sign.
std::string FixedText(double x, int decimals, int precision) {
  if (!std::isfinite(x)) return NonFiniteText(x);
  const char sep = DecimalSeparator();
  std::string kept;
  int exp10 = 0;
  if (x != 0.0) {
    ExactDigits d = ExactDecimal(std::fabs(x));
    int pos = d.exp10 - precision + 1;
    if (pos < -decimals) pos = -decimals;
    kept = RoundDigitsAt(d, pos, exp10);
  }
  // Digit with weight 10^w, for w from the top down to -decimals.
  auto digitAt = [&](int w) -> char {
    int i = exp10 - w;
    if (kept.empty() || i < 0 || i >= static_cast<int>(kept.size())) return '0';
    return kept[static_cast<size_t>(i)];
  };
  std::string out;
  if (!kept.empty() && x < 0) out += '-';
  int top = kept.empty() ? 0 : (exp10 > 0 ? exp10 : 0);
  for (int w = top; w >= 0; --w) out += digitAt(w);
  if (decimals > 0) {
    out += sep;
    for (int w = -1; w >= -decimals; --w) out += digitAt(w);
  }
  return out;
}

// General text: at most `precision` significant digits, no trailing zeros;
// fixed form for 1e-5 <= |x| with no more integer digits than the precision,
// else d.dddE<exp> with at least `expDigits` exponent digits and no plus sign.
std::string GeneralText(double x, int precision, int expDigits) {
  if (!std::isfinite(x)) return NonFiniteText(x);
  if (x == 0.0) return "0";
  const char sep = DecimalSeparator();
  ExactDigits d = ExactDecimal(std::fabs(x));
  int exp10 = 0;
  std::string kept = RoundDigitsAt(d, d.exp10 - precision + 1, exp10);
  while (kept.size() > 1 && kept.back() == '0') kept.pop_back();
  std::string out = x < 0 ? "-" : "";
  if (exp10 >= -5 && exp10 < precision) {
    if (exp10 < 0) {
      out += '0';
      out += sep;
      out.append(static_cast<size_t>(-exp10 - 1), '0');
      out += kept;
    } else {
      for (int i = 0; i <= exp10; ++i)
        out += i < static_cast<int>(kept.size()) ? kept[static_cast<size_t>(i)] : '0';
      if (static_cast<int>(kept.size()) > exp10 + 1) {
        out += sep;
        out += kept.substr(static_cast<size_t>(exp10) + 1);
      }
    }
    return out;
  }
  out += kept[0];
  if (kept.size() > 1) {
    out += sep;
    out += kept.substr(1);
  }
  out += 'E';
  if (exp10 < 0) out += '-';
  std::string e = std::to_string(std::abs(exp10));
  while (static_cast<int>(e.size()) < expDigits) e.insert(e.begin(), '0');
  return out + e;
}

int Clamp(int lo, int v, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The decimal point of SplitMantissa's carry check: the text read back is one
// the formatter produced, so any value >= 10 in magnitude means the rounded
// mantissa reached the next power of ten.
bool MantissaCarried(const std::string& text) {
  double v = ParseDoubleDef(text, 1.0);
  return v >= 10.0 || v <= -10.0;
}

std::string_view TrimBlanks(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads [+-]digits[sep digits][(e|E)[+-]digits] with at least one mantissa
// digit, nothing else. No prefix letters, units, "inf" or "nan".
bool ParseWithSeparator(std::string_view s, char sep, double& value) {
  s = TrimBlanks(s);
  if (s.empty()) return false;
  std::string norm;
  norm.reserve(s.size());
  size_t i = 0;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
  int mantDigits = 0;
  int firstNonZero = 0;  // decimal exponent estimate of the leading digit
  bool seenNonZero = false;
  int intDigits = 0;
  while (i < s.size() && IsDigit(s[i])) {
    if (!seenNonZero && s[i] != '0') seenNonZero = true;
    if (seenNonZero) ++intDigits;
    norm += s[i++];
    ++mantDigits;
  }
  firstNonZero = intDigits - 1;
  if (i < s.size() && s[i] == sep) {
    norm += '.';
    ++i;
    int place = 0;
    while (i < s.size() && IsDigit(s[i])) {
      --place;
      if (!seenNonZero && s[i] != '0') {
        seenNonZero = true;
        firstNonZero = place;
      }
      norm += s[i++];
      ++mantDigits;
    }
  }
  if (mantDigits == 0) return false;
  long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    norm += 'e';
    ++i;
    size_t start = norm.size();
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) norm += s[i++];
    int expDigits = 0;
    while (i < s.size() && IsDigit(s[i])) {
      norm += s[i++];
      ++expDigits;
    }
    if (expDigits == 0) return false;
    std::string_view ev(norm.data() + start, norm.size() - start);
    if (ev.front() == '+') ev.remove_prefix(1);
    if (std::from_chars(ev.data(), ev.data() + ev.size(), exponent).ec != std::errc())
      exponent = ev.front() == '-' ? -100000 : 100000;
    // Far beyond any double either way; keeps the range test below from overflowing.
    if (exponent > 100000) exponent = 100000;
    if (exponent < -100000) exponent = -100000;
  }
  if (i != s.size()) return false;
  double v = 0.0;
  auto res = std::from_chars(norm.data(), norm.data() + norm.size(), v);
  if (res.ptr != norm.data() + norm.size()) return false;
  if (res.ec == std::errc::result_out_of_range) {
    // Too small reads as zero; too large is no number.
    if (!seenNonZero || firstNonZero + exponent < 0) {
      v = 0.0;
    } else {
      return false;
    }
  } else if (res.ec != std::errc()) {
    return false;
  }
  value = negative ? -v : v;
  return true;
}

}  // namespace

char DecimalSeparator() {
  if (g_separator == 0) g_separator = ReadLocaleSeparator();
  return g_separator;
}

const TNumberFormat& NumberFormat() {
  static TNumberFormat format;
  format.DecimalSeparator = DecimalSeparator();
  return format;
}

void SetDecimalSeparatorForTesting(char separator) { g_separator = separator; }

double SplitMantissa(double x, int& exp) {
  int e2 = 0;
  double f = std::frexp(x, &e2);
  double L = e2 * 0.3010299956639812;  // log10(2)
  exp = static_cast<int>(L);           // toward zero
  L -= exp;
  double m = vm::pow(10.0, L) * f;
  if (x == 0.0) {
    exp = 0;
    return 0.0;
  }
  while (-1.0 < m && m < 1.0) {
    m *= 10.0;
    --exp;
  }
  return m;
}

double RoundToSigDigits(double x, int n) {
  n = Clamp(1, n, 15);
  int k = n - 1;
  int e = 0;
  double m = SplitMantissa(x, e) * vm::pow(10.0, k);
  if (m < 0) {
    m = std::ceil(m - 0.5);
  } else {
    m = std::floor(m + 0.5);
  }
  // 10^(e - k) alone underflows to zero for subnormal x; scale in two steps.
  if (e - k < -300) return m * vm::pow(10.0, e - k + 300) * 1e-300;
  return m * vm::pow(10.0, e - k);
}

std::string EngFormat(double x, int digits, const std::string& units) {
  if (x > 1e47) return "Not Used";
  digits = Clamp(0, digits, 15);
  int n = digits + 1;
  double v = RoundToSigDigits(x, n);
  int exp = 0;
  double m = SplitMantissa(v, exp);
  int k = 0;
  if (MantissaCarried(FixedText(m, n, 15))) {
    m *= 0.1;
    ++exp;
  }
  // Lower the exponent to a multiple of 3; the mantissa ends in [1, 1000).
  while (exp % 3 != 0) {
    --exp;
    m *= 10.0;
    ++k;
  }
  if (digits - k < 0) k = digits;
  std::string text = FixedText(m, digits - k, 15);
  std::string prefix;
  switch (exp) {
    case 9:
      prefix = "G";
      break;
    case 6:
      prefix = "M";
      break;
    case 3:
      prefix = "k";
      break;
    case 0:
      break;
    case -3:
      prefix = "m";
      break;
    case -6:
      prefix = "u";
      break;
    case -9:
      prefix = "n";
      break;
    case -12:
      prefix = "p";
      break;
    case -15:
      prefix = "f";
      break;
    default:
      GCC12_STRING_COPY_WARNING_OFF
      prefix = "E" + IntText(exp);
      GCC12_STRING_COPY_WARNING_ON
      break;
  }
  return text + " " + prefix + units;
}

std::string EngExpFormat(double x, int digits) {
  if (!std::isfinite(x)) return NonFiniteText(x);
  digits = Clamp(0, digits, 15);
  int k = 0;
  int exp = 0;
  double m = SplitMantissa(x, exp);
  if (MantissaCarried(FixedText(m, digits, 15))) {
    m *= 0.1;
    ++exp;
  }
  while (exp % 3 != 0) {
    --exp;
    m *= 10.0;
    ++k;
  }
  if (digits - k < 0) {
    k = digits;
    m = RoundToSigDigits(m, digits + 1);
  }
  return FixedText(m, digits - k, 15) + "E" + IntText(exp);
}

std::string FixedFormat(double x, int decimals) { return FixedText(x, Clamp(0, decimals, 18), 18); }

std::string FixedOrSciFormat(double x, int decimals) {
  decimals = Clamp(0, decimals, 18);
  if (std::fabs(x) <= 1e-18) {
    // Always '.', whatever the locale.
    return decimals == 0 ? "0" : "0." + std::string(static_cast<size_t>(decimals), '0');
  }
  if (!std::isfinite(x) || std::fabs(x) >= vm::pow(10.0, -decimals))
    return FixedText(x, decimals, 18);
  return SciFormat(x, decimals);
}

std::string SciFormat(double x, int decimals) {
  if (!std::isfinite(x)) return NonFiniteText(x);
  decimals = Clamp(0, decimals, 15);
  int exp = 0;
  double m = SplitMantissa(x, exp);
  std::string text = FixedText(m, decimals, 15);
  if (MantissaCarried(text)) {
    m *= 0.1;
    ++exp;
    text = FixedText(m, decimals, 15);
  }
  return text + "E" + IntText(exp);
}

std::string FloatToText(double x, FloatFormat format, int precision, int digits) {
  precision = Clamp(1, precision, 18);
  if (format == FloatFormat::General) return GeneralText(x, precision, Clamp(0, digits, 4));
  return FixedText(x, Clamp(0, digits, 18), precision);
}

bool TryParseDouble(const std::string& text, double& value) {
  const char sep = DecimalSeparator();
  if (sep == ',') {
    std::string t = text;
    size_t dot = t.find('.');
    if (dot != std::string::npos) t[dot] = ',';
    return ParseWithSeparator(t, sep, value);
  }
  return ParseWithSeparator(text, sep, value);
}

bool TryParsePlainNumber(const std::string& text, double& value) {
  return ParseWithSeparator(text, '.', value);
}

double ParseDoubleDef(const std::string& text, double def) {
  double v = 0.0;
  return ParseWithSeparator(text, DecimalSeparator(), v) ? v : def;
}

bool TryParseInt(const std::string& text, int& value) {
  std::string_view s = TrimBlanks(text);
  if (s.empty()) return false;
  bool negative = false;
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  for (char c : s)
    if (!IsDigit(c)) return false;
  long long v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  if (res.ec != std::errc()) return false;
  if (negative) v = -v;
  if (v < -2147483648LL || v > 2147483647LL) return false;
  value = static_cast<int>(v);
  return true;
}

std::string IntText(int i) { return std::to_string(i); }

void AppendPlainNumber(std::string& out, double x, int significantDigits) {
  char buf[40];  // the longest %.17g text is 24 characters
  const int precision = Clamp(0, significantDigits, 17);
  const std::to_chars_result res =
      precision == 0
          ? std::to_chars(buf, buf + sizeof buf, x)
          : std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, precision);
  out.append(buf, res.ptr);
}

std::string PlainNumberText(double x, int significantDigits) {
  std::string out;
  AppendPlainNumber(out, x, significantDigits);
  return out;
}
