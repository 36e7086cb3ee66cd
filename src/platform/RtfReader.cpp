/*
 * Turns RTF bytes into formatted blocks of a QTextDocument in one forward pass. Run takes the
 * bytes in order: braces push and pop a GroupState, a backslash leads through ReadControl to
 * ApplyWord or ReadControlSymbol, and plain text goes to AddChar. Shown characters gather in text_
 * until a format word, a paragraph end or a closing brace makes FlushText insert them in the
 * current group's format. Character state must therefore change after the flush, and a paragraph's
 * format must be set before the next block begins.
 */
#include "platform/RtfReader.h"

#include <QFile>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Deeper nesting than this is no help page; refuse it instead of growing without bound.
constexpr int MAX_GROUP_DEPTH = 256;
constexpr int DEFAULT_HALF_POINTS = 24;  // RTF's default font size, 12 pt
// Every number a page gives is held to what a help page can use: a space or an
// indent of millions of points keeps the text layout busy for minutes.
constexpr int MAX_HALF_POINTS = 400;       // 200 pt
constexpr int MAX_PARAGRAPH_TWIPS = 1440;  // one inch of space or indent
constexpr int MAX_UNICODE_FALLBACK = 16;   // characters after each \uN

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
const char16_t CP1252_HIGH[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                  0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Bytes 0x80 to 0x9F go through the table: 0x93 reads entry 19 and gives U+201C. Bytes without a
// character there give the replacement character U+FFFD.
QChar Cp1252ToChar(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) return QChar(CP1252_HIGH[c - 0x80]);
  return QChar(static_cast<char16_t>(c));
}

// Copied from the enclosing group at each '{' and dropped at its '}', so a change made inside a
// group ends with it.
struct GroupState {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int vertical = 0;  // -1 subscript, 0 normal, +1 superscript
  int halfPoints = DEFAULT_HALF_POINTS;
  int unicodeSkip = 1;  // fallback characters that follow each \uN
  bool skip = false;    // inside a destination whose text is not shown
  Qt::Alignment align = Qt::AlignLeft;
  int spaceBeforeTwips = 0;
  int spaceAfterTwips = 0;
  int leftIndentTwips = 0;
  int firstIndentTwips = 0;

  // Leaves skip and unicodeSkip alone: \plain must not make the text of a hidden destination show.
  void ResetCharacter() {
    bold = italic = underline = false;
    vertical = 0;
    halfPoints = DEFAULT_HALF_POINTS;
  }
  void ResetParagraph() {
    align = Qt::AlignLeft;
    spaceBeforeTwips = spaceAfterTwips = leftIndentTwips = firstIndentTwips = 0;
  }
};

// Compares whole words, case included, so variants such as headerl need entries of their own.
// fldinst is listed and fldrslt is not, which hides a field's instruction but shows its result.
bool IsDestination(const QByteArray& word) {
  static const char* const kWords[] = {"fonttbl",
                                       "colortbl",
                                       "stylesheet",
                                       "info",
                                       "pict",
                                       "header",
                                       "footer",
                                       "headerl",
                                       "headerr",
                                       "headerf",
                                       "footerl",
                                       "footerr",
                                       "footerf",
                                       "footnote",
                                       "generator",
                                       "listtable",
                                       "listoverridetable",
                                       "rsidtbl",
                                       "xmlnstbl",
                                       "themedata",
                                       "colorschememapping",
                                       "latentstyles",
                                       "datastore",
                                       "object",
                                       "fldinst",
                                       "filetbl",
                                       "revtbl",
                                       "pgdsctbl",
                                       "shp",
                                       "nonshppict",
                                       "bkmkstart",
                                       "bkmkend"};
  for (const char* w : kWords) {
    if (word == w) return true;
  }
  return false;
}

class RtfParser {
 public:
  RtfParser(const QByteArray& data, QTextDocument* doc) : data_(data), doc_(doc), cursor_(doc) {}

  bool Run(QString* error) {
    doc_->clear();
    cursor_ = QTextCursor(doc_);
    // One edit for the whole page: outside an edit block every insertion
    // lays the paragraph out again to place the cursor, quadratic in the
    // formatting runs of a long paragraph.
    cursor_.beginEditBlock();
    // The destructor closes the edit block on every return below, failures included.
    struct EndEdit {
      QTextCursor& cursor;
      ~EndEdit() { cursor.endEditBlock(); }
    } endEdit{cursor_};
    // A check only: pos_ stays at 0, so the loop reads the header again as an ordinary group,
    // whose \rtf word ApplyWord ignores.
    if (!data_.startsWith("{\\rtf")) return Fail(error, "the text is not RTF (no {\\rtf header)");
    bool closed = false;
    while (pos_ < data_.size() && !closed) {
      const unsigned char c = static_cast<unsigned char>(data_[pos_++]);
      switch (c) {
        case '{':
          // 256 open groups are accepted; one more '{' stops the reading, and Finish keeps the
          // text gathered so far.
          if (static_cast<int>(stack_.size()) >= MAX_GROUP_DEPTH) {
            Finish();
            return Fail(error, "groups are nested too deeply");
          }
          // The copy passes on everything, skip included, so groups nested in a hidden one stay
          // hidden. Text waiting in text_ needs no flush here, because the format is the same on
          // both sides of the brace.
          stack_.push_back(Current());
          // Has to last until the next token, where \* looks at it, so continue passes over the
          // reset below the switch.
          groupStart_ = true;
          pendingSkip_ = 0;
          continue;
        case '}':
          if (stack_.empty()) {
            Finish();
            return Fail(error, "a group is closed that was never opened");
          }
          // Must come before the pop, since CharFormat reads the group that is about to go.
          FlushText();
          if (stack_.size() == 1) ApplyParagraphFormat();  // the last paragraph has no \par
          stack_.pop_back();
          pendingSkip_ = 0;
          // Closing the outermost group ends the loop, so bytes after it are not read.
          closed = stack_.empty();
          break;
        case '\\':
          ReadControl();
          break;
        // Line breaks in the source are not text and do not use up a pending fallback character.
        case '\r':
        case '\n':
          break;
        case '\t':
          AddChar(QChar('\t'));
          break;
        default:
          if (stack_.empty()) break;  // text outside the document group
          AddChar(Cp1252ToChar(c));
          break;
      }
      groupStart_ = false;
    }
    Finish();
    if (!closed) return Fail(error, "the document ends inside an open group");
    return true;
  }

 private:
  static bool Fail(QString* error, const char* why) {
    if (error) *error = QString::fromLatin1(why);
    return false;
  }

  // With no group open this gives the default state, which the first '{' copies. The reference is
  // good only until the next push or pop on stack_.
  GroupState& Current() {
    static GroupState outside;
    return stack_.empty() ? outside : stack_.back();
  }

  bool AtLetter() const {
    if (pos_ >= data_.size()) return false;
    const char c = data_[pos_];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  }

  // Starts just after the backslash. A letter begins a word with an optional signed number, as in
  // \fi-360; any other byte is a symbol by itself.
  void ReadControl() {
    if (pos_ >= data_.size()) return;
    if (!AtLetter()) {
      ReadControlSymbol(static_cast<unsigned char>(data_[pos_++]));
      return;
    }
    QByteArray word;
    while (AtLetter() && word.size() < 32) word += data_[pos_++];
    while (AtLetter()) ++pos_;  // an absurdly long word is still one word
    bool hasParam = false;
    bool negative = false;
    int64_t param = 0;
    if (pos_ < data_.size() && data_[pos_] == '-') {
      negative = true;
      ++pos_;
    }
    int digits = 0;
    while (pos_ < data_.size() && data_[pos_] >= '0' && data_[pos_] <= '9') {
      // Ten digits at most are added up, so the 64-bit value cannot overflow before it is clamped
      // to 32 bits: 9999999999 becomes 2147483647. Further digits are consumed but not counted.
      if (digits < 10) param = param * 10 + (data_[pos_] - '0');
      ++digits;
      ++pos_;
    }
    hasParam = digits > 0;
    if (negative) param = -param;
    if (param > INT32_MAX) param = INT32_MAX;
    if (param < INT32_MIN) param = INT32_MIN;
    if (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;  // the delimiting blank is no text
    ApplyWord(word, hasParam, static_cast<int>(param));
  }

  void ReadControlSymbol(unsigned char c) {
    switch (c) {
      case '\\':
      case '{':
      case '}':
        AddChar(QChar(static_cast<char16_t>(c)));
        break;
      case '~':
        AddChar(QChar(0x00A0));
        break;
      case '_':
        AddChar(QChar(0x2011));
        break;
      case '-':  // optional hyphen: nothing to show
        break;
      case '*':
        if (groupStart_) Current().skip = true;
        break;
      case '\'': {
        int value = 0;
        int n = 0;
        while (n < 2 && pos_ < data_.size()) {
          const char h = data_[pos_];
          int v = -1;
          if (h >= '0' && h <= '9') v = h - '0';
          if (h >= 'a' && h <= 'f') v = h - 'a' + 10;
          if (h >= 'A' && h <= 'F') v = h - 'A' + 10;
          // A byte that is no hex digit stays unread for the main loop. \'e9 gives 14 * 16 + 9 =
          // 233; without a digit nothing is added.
          if (v < 0) break;
          value = value * 16 + v;
          ++n;
          ++pos_;
        }
        if (n > 0) AddChar(Cp1252ToChar(static_cast<unsigned char>(value)));
        break;
      }
      case '\r':
      case '\n':  // a backslash before a line end is a paragraph mark
        EndParagraph();
        break;
      default:
        break;
    }
  }

  // Runs in hidden groups too, where \bin must still jump its bytes; AddChar and EndParagraph test
  // skip themselves. Destinations and \bin are handled before the fallback count, so a pending
  // fallback cannot swallow them and let hidden text or raw bytes through.
  void ApplyWord(const QByteArray& w, bool hasParam, int param) {
    GroupState& s = Current();
    // \b and \b1 switch on, \b0 switches off.
    const bool on = !hasParam || param != 0;
    if (IsDestination(w)) {
      s.skip = true;
      return;
    }
    if (w == "bin") {
      // Raw bytes follow; they are never text.
      const int64_t n = hasParam && param > 0 ? param : 0;
      // ReadControl has already taken the blank after the number, so the bytes start at pos_. A
      // count larger than the remaining data stops at its end.
      pos_ = std::min<qsizetype>(data_.size(), pos_ + static_cast<qsizetype>(n));
      return;
    }
    if (w == "u" && hasParam) {
      int code = param;
      if (code < 0) code += 65536;  // RTF writes code points above 32767 as negative numbers
      if (code >= 0 && code <= 0xFFFF) AddChar(QChar(static_cast<char16_t>(code)));
      pendingSkip_ = s.unicodeSkip;
      return;
    }
    if (pendingSkip_ > 0) {
      --pendingSkip_;  // a control word standing in as the fallback character
      return;
    }
    if (w == "par") {
      EndParagraph();
    } else if (w == "line") {
      AddChar(QChar(QChar::LineSeparator));
    } else if (w == "tab") {
      AddChar(QChar('\t'));
    } else if (w == "b") {
      SetChar([&] { s.bold = on; });
    } else if (w == "i") {
      SetChar([&] { s.italic = on; });
    } else if (w == "ul") {
      SetChar([&] { s.underline = on; });
    } else if (w == "ulnone") {
      SetChar([&] { s.underline = false; });
    } else if (w == "super") {
      SetChar([&] { s.vertical = 1; });
    } else if (w == "sub") {
      SetChar([&] { s.vertical = -1; });
    } else if (w == "nosupersub") {
      SetChar([&] { s.vertical = 0; });
    } else if (w == "fs") {
      // \fs36 gives 18 pt and \fs9000 is held to 400, which is 200 pt; \fs0 or a bare \fs returns
      // to 12 pt.
      SetChar([&] {
        s.halfPoints =
            hasParam && param > 0 ? std::min(param, MAX_HALF_POINTS) : DEFAULT_HALF_POINTS;
      });
    } else if (w == "plain") {
      SetChar([&] { s.ResetCharacter(); });
    } else if (w == "pard") {
      // Paragraph values change without a flush: they are read when the paragraph ends, so the
      // last setting before \par holds for all of it.
      s.ResetParagraph();
    } else if (w == "ql") {
      s.align = Qt::AlignLeft;
    } else if (w == "qc") {
      s.align = Qt::AlignHCenter;
    } else if (w == "qr") {
      s.align = Qt::AlignRight;
    } else if (w == "qj") {
      s.align = Qt::AlignJustify;
    } else if (w == "sb") {
      s.spaceBeforeTwips = std::clamp(param, 0, MAX_PARAGRAPH_TWIPS);
    } else if (w == "sa") {
      s.spaceAfterTwips = std::clamp(param, 0, MAX_PARAGRAPH_TWIPS);
    } else if (w == "li") {
      // Unlike the spacing above, indents may be negative: \fi-360 gives -18 pt, a hanging first
      // line. \li5000 is held to 1440, which is 72 pt.
      s.leftIndentTwips = std::clamp(param, -MAX_PARAGRAPH_TWIPS, MAX_PARAGRAPH_TWIPS);
    } else if (w == "fi") {
      s.firstIndentTwips = std::clamp(param, -MAX_PARAGRAPH_TWIPS, MAX_PARAGRAPH_TWIPS);
    } else if (w == "uc") {
      s.unicodeSkip = std::clamp(param, 0, MAX_UNICODE_FALLBACK);
    } else if (w == "emdash") {
      AddChar(QChar(0x2014));
    } else if (w == "endash") {
      AddChar(QChar(0x2013));
    } else if (w == "bullet") {
      AddChar(QChar(0x2022));
    } else if (w == "lquote") {
      AddChar(QChar(0x2018));
    } else if (w == "rquote") {
      AddChar(QChar(0x2019));
    } else if (w == "ldblquote") {
      AddChar(QChar(0x201C));
    } else if (w == "rdblquote") {
      AddChar(QChar(0x201D));
    }
    // Every other word (fonts, colours, page setup, ...) changes nothing we show.
  }

  // Flushes first, because text_ carries no format of its own: in "a\b b" the first letter must be
  // inserted before bold is set.
  template <typename F>
  void SetChar(F change) {
    FlushText();
    change();
  }

  // The hidden test comes first, so characters in a skipped group do not use up the fallback
  // count.
  void AddChar(QChar ch) {
    if (stack_.empty() || Current().skip) return;
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return;
    }
    text_ += ch;
  }

  QTextCharFormat CharFormat() {
    const GroupState& s = Current();
    QTextCharFormat f;
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setFontUnderline(s.underline);
    // Divided as a floating-point number, so \fs25 keeps its half point: 12.5 pt.
    f.setFontPointSize(s.halfPoints / 2.0);
    f.setVerticalAlignment(s.vertical > 0   ? QTextCharFormat::AlignSuperScript
                           : s.vertical < 0 ? QTextCharFormat::AlignSubScript
                                            : QTextCharFormat::AlignNormal);
    return f;
  }

  void FlushText() {
    if (text_.isEmpty()) return;
    cursor_.insertText(text_, CharFormat());
    text_.clear();
  }

  void ApplyParagraphFormat() {
    const GroupState& s = Current();
    QTextBlockFormat b;
    b.setAlignment(s.align);
    // Twips are 1/20 pt; the document measures margins in points at 72 dpi.
    b.setTopMargin(s.spaceBeforeTwips / 20.0);
    b.setBottomMargin(s.spaceAfterTwips / 20.0);
    b.setLeftMargin(s.leftIndentTwips / 20.0);
    b.setTextIndent(s.firstIndentTwips / 20.0);
    // Sets the block the cursor is in, replacing whatever insertBlock carried over from the
    // paragraph before.
    cursor_.setBlockFormat(b);
  }

  // The format must be set before insertBlock moves the cursor on, or it would land on the next
  // paragraph. A \par just before the final '}' leaves an empty last block.
  void EndParagraph() {
    if (stack_.empty() || Current().skip) return;
    FlushText();
    ApplyParagraphFormat();
    cursor_.insertBlock();
  }

  // Keeps what was read when the parse stops early. After a normal end it does nothing, since the
  // last '}' has flushed the text and emptied the stack.
  void Finish() {
    FlushText();
    if (!stack_.empty()) ApplyParagraphFormat();
  }

  // A reference, not a copy: the bytes must outlive the parser.
  const QByteArray& data_;
  QTextDocument* doc_;
  QTextCursor cursor_;
  std::vector<GroupState> stack_;
  qsizetype pos_ = 0;  // files beyond 2 GiB must not overflow the index
  int pendingSkip_ = 0;
  bool groupStart_ = false;
  QString text_;
};

}  // namespace

bool ReadRtf(const QByteArray& rtf, QTextDocument* doc, QString* error) {
  RtfParser parser(rtf, doc);
  return parser.Run(error);
}

// A file that cannot be opened leaves doc empty, just as Run clears it before parsing, so no
// earlier page stays in view.
bool LoadRtfFile(const QString& path, QTextDocument* doc, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    doc->clear();
    if (error) *error = file.errorString();
    return false;
  }
  return ReadRtf(file.readAll(), doc, error);
}
