// Any bytes as a help page: the reader and the document it builds, laid out
// at the help window's width. Run with -timeout, so that a page that keeps
// the layout busy is a finding like a crash.
#include <QAbstractTextDocumentLayout>
#include <QByteArray>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>

#include "FuzzQt.h"
#include "platform/RtfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartFuzzApplication();
  QTextDocument doc;
  ReadRtf(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), &doc);
  doc.setTextWidth(510);
  doc.documentLayout()->documentSize();
  return 0;
}
