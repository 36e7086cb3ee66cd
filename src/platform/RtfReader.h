// A small reader for the rich text of our help pages. It understands the part
// of RTF that those pages use: paragraphs and line breaks, bold, italic,
// underline, font sizes, centred paragraphs, escaped characters (\'hh in the
// Windows-1252 code page, \{ \} \\), \uN Unicode characters with their \ucN
// fallback, and the usual typographic symbols. Destination groups (font and
// colour tables, \* groups, pictures, document info) are skipped, and so is
// every control word it does not know.
#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Replaces the content of doc with the text of rtf. Returns false, with a
// reason in *error, when the data is no RTF (it must start with "{\rtf") or
// its groups do not balance; what was read up to the fault stays in doc.
bool ReadRtf(const QByteArray& rtf, QTextDocument* doc, QString* error = nullptr);

// Reads the file at path with ReadRtf; a file that cannot be read is an error.
bool LoadRtfFile(const QString& path, QTextDocument* doc, QString* error = nullptr);
