// Text between the engine's UTF-8 strings and Qt's: Qt Core only, for the
// windows, the drawing and batch mode alike.
#pragma once

#include <QString>
#include <string>

inline QString QText(const std::string& s) { return QString::fromStdString(s); }
inline std::string StdText(const QString& s) { return s.toStdString(); }
