// Any text typed into a number box, under both decimal separators: the
// parser, and the box readers, whose result always lies within the limits.
#include <QLineEdit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzQt.h"
#include "core/Formatfunctions.h"
#include "platform/Controls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartFuzzApplication();
  // Made after the application, so deleted before it.
  static QLineEdit edit;
  QLineEdit* box = &edit;
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (char separator : {'.', ','}) {
    SetDecimalSeparatorForTesting(separator);
    double value = 0;
    if (TryParseDouble(text, value) && std::isnan(value)) __builtin_trap();

    box->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    const double d = EditBoxToDouble(box, "-200.0", "20.0", "200.0");
    if (!(d >= -200.0 && d <= 200.0)) __builtin_trap();
    box->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    const double f = EditBoxToDouble(box, ".001", "1.0", "1.0E5");
    if (!(f >= 0.001 && f <= 1.0e5)) __builtin_trap();
    box->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    const int n = EditBoxToInt(box, "1", "3", "20");
    if (n < 1 || n > 20) __builtin_trap();
  }
  SetDecimalSeparatorForTesting(0);
  return 0;
}
