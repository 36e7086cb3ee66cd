// The RTF reader on the subset our help pages use, and on input it must refuse.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <vector>

#include "platform/RtfReader.h"

namespace {

// Reads a C string into a document of its own and gives back the plain text, whether or not the
// reader accepted the input, so a test can look at what was kept after a refusal. The verdict goes
// out through ok and the message through error; either may be left null here.
QString Read(const char* rtf, bool* ok = nullptr, QString* error = nullptr) {
  QTextDocument doc;
  const bool result = ReadRtf(QByteArray(rtf), &doc, error);
  if (ok) *ok = result;
  return doc.toPlainText();
}

// One row of input and expected text. The name becomes part of the test's name, so it must be
// unique in the table and hold only characters GoogleTest allows there: no blanks or dashes.
struct TextCase {
  const char* name;
  const char* rtf;
  const char16_t* text;
};

class RtfTextTest : public ::testing::TestWithParam<TextCase> {};

// The flag starts false, so it can only pass if the reader reported success. A refusal does not
// end the test: the text is still compared, which shows how far the reading got.
TEST_P(RtfTextTest, ReadsText) {
  bool ok = false;
  QString error;
  const QString text = Read(GetParam().rtf, &ok, &error);
  EXPECT_TRUE(ok) << error.toStdString();
  EXPECT_EQ(text, QString::fromUtf16(GetParam().text)) << GetParam().name;
}

const TextCase kTextCases[] = {
    {"Paragraphs", R"({\rtf1 One\par Two\par Three})", u"One\nTwo\nThree"},
    {"DelimiterBlankIsNoText", R"({\rtf1 \b Bold\b0  plain})", u"Bold plain"},
    {"LineEndsInSourceAreNoText", "{\\rtf1 Low\r\npass}", u"Lowpass"},
    {"EscapedBracesAndBackslash", R"({\rtf1 a\{b\}c\\d})", u"a{b}c\\d"},
    {"HexCharactersAreWindows1252", R"({\rtf1 caf\'e9 \'80 \'96})", u"caf\u00e9 \u20ac \u2013"},
    {"UnicodeSkipsOneFallback", R"({\rtf1 R = 10 k\u937?})", u"R = 10 k\u03a9"},
    {"UnicodeFallbackCountFromUc", R"({\rtf1\uc2 x\u969??y})", u"x\u03c9y"},
    {"UnicodeWithoutFallback", R"({\rtf1\uc0 \u960 r})", u"\u03c0r"},
    {"UnicodeWordWithoutNumberIsNoCharacter", R"({\rtf1 a\u b})", u"ab"},
    {"NegativeUnicodeIsAbove32767", R"({\rtf1 \u-3913?})", u"\uf0b7"},
    {"SurrogatePair", R"({\rtf1 \u-10179?\u-8704?})", u"\U0001F600"},
    {"FontAndColourTablesSkipped",
     R"({\rtf1\ansi{\fonttbl{\f0\fswiss Arial;}}{\colortbl;\red255\green0\blue0;}\f0\cf1 Text})",
     u"Text"},
    {"StarredDestinationSkipped", R"({\rtf1{\*\generator Writer 1.0;}{\*\unknownthing x}Shown})",
     u"Shown"},
    {"PictureSkipped", R"({\rtf1 A{\pict\wmetafile8 0102abcdef}B})", u"AB"},
    {"UnknownWordsIgnored", R"({\rtf1\viewkind4\madeup123 Hello\nosuch-5  world})", u"Hello world"},
    {"TypographicSymbols", R"({\rtf1\bullet\tab\ldblquote Q\rdblquote\emdash x})",
     u"\u2022\t\u201cQ\u201d\u2014x"},
    {"BinaryDataSkipped", "{\\rtf1 a{\\pict\\bin3 }}}}b}", u"ab"},
    {"TextAfterDocumentIgnored", R"({\rtf1 inside}outside)", u"inside"},
};

INSTANTIATE_TEST_SUITE_P(Subset, RtfTextTest, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Looks at the block itself, because toPlainText() turns both a line separator and a paragraph end
// into a newline and could not tell \line from \par.
TEST(RtfReaderTest, LineBreakStaysInsideParagraph) {
  QTextDocument doc;
  ASSERT_TRUE(ReadRtf(R"({\rtf1 First\line Second\par Next})", &doc));
  EXPECT_EQ(doc.blockCount(), 2);
  EXPECT_EQ(doc.firstBlock().text(), QString("First") + QChar(QChar::LineSeparator) + "Second");
}

// Each fragment's text with its weight, slant and size.
struct TextRun {
  QString text;
  bool bold;
  bool italic;
  double points;
};

// Flattens the document into runs, block by block. Qt joins neighbouring characters of equal
// format into one fragment, so a run ends only where the format changes or the paragraph does; the
// counts the tests expect rest on this.
std::vector<TextRun> Runs(const QTextDocument& doc) {
  std::vector<TextRun> runs;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const QTextCharFormat c = f.charFormat();
      runs.push_back({f.text(), c.fontWeight() >= QFont::Bold, c.fontItalic(), c.fontPointSize()});
    }
  }
  return runs;
}

// \fs counts half points, so \fs20 is 10 pt and \fs32 is 16 pt. The closing braces bring back the
// regular weight and 10 pt for d, while \plain drops even the size set at the start and falls back
// to 12 pt.
TEST(RtfReaderTest, BoldItalicAndSizeFollowGroups) {
  QTextDocument doc;
  ASSERT_TRUE(ReadRtf(R"({\rtf1\fs20 a{\b\fs32 B{\i C}}\i d\i0 e\plain f})", &doc));
  const std::vector<TextRun> runs = Runs(doc);
  ASSERT_EQ(runs.size(), 6u);
  const TextRun expected[] = {{"a", false, false, 10}, {"B", true, false, 16},
                              {"C", true, true, 16},   {"d", false, true, 10},
                              {"e", false, false, 10}, {"f", false, false, 12}};
  for (size_t k = 0; k < runs.size(); ++k) {
    EXPECT_EQ(runs[k].text, expected[k].text) << k;
    EXPECT_EQ(runs[k].bold, expected[k].bold) << k;
    EXPECT_EQ(runs[k].italic, expected[k].italic) << k;
    EXPECT_DOUBLE_EQ(runs[k].points, expected[k].points) << k;
  }
}

// Every character property a page can switch, as the runs of text it gives:
// each run's text, its marks and its size in points.
enum Mark : unsigned { PLAIN = 0, BOLD = 1, ITALIC = 2, UNDERLINE = 4, SUPER = 8, SUB = 16 };

// An expected run; marks is a bitwise OR of Mark values, compared as a whole, so an extra mark
// fails the test just as a missing one does.
struct MarkedRun {
  const char16_t* text;
  unsigned marks;
  double points;
};

struct FormatCase {
  const char* name;
  const char* rtf;
  std::vector<MarkedRun> runs;
};

// GoogleTest finds this by argument lookup and prints the case by its name instead of dumping its
// bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class RtfFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(RtfFormatTest, RunsCarryTheirFormatting) {
  const FormatCase& c = GetParam();
  QTextDocument doc;
  QString error;
  ASSERT_TRUE(ReadRtf(QByteArray(c.rtf), &doc, &error)) << error.toStdString();
  // Holds the text as a QString of its own, since each fragment's text is a temporary, whereas
  // MarkedRun only points at literals.
  struct Run {
    QString text;
    unsigned marks;
    double points;
  };
  std::vector<Run> got;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      unsigned marks = PLAIN;
      if (f.fontWeight() >= QFont::Bold) marks |= BOLD;
      if (f.fontItalic()) marks |= ITALIC;
      if (f.fontUnderline()) marks |= UNDERLINE;
      if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) marks |= SUPER;
      if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) marks |= SUB;
      got.push_back({it.fragment().text(), marks, f.fontPointSize()});
    }
  }
  // Must be fatal: the loop below indexes the expected runs by the count of those read.
  ASSERT_EQ(got.size(), c.runs.size()) << doc.toPlainText().toStdString();
  for (size_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(got[k].text, QString::fromUtf16(c.runs[k].text)) << "run " << k;
    EXPECT_EQ(got[k].marks, c.runs[k].marks) << "run " << k;
    EXPECT_DOUBLE_EQ(got[k].points, c.runs[k].points) << "run " << k;
  }
}

// Rows without \fs expect 12 pt, the default size. Sizes are half points, so \fs23 is 11.5; zero,
// a negative number or no number at all gives the default again. A mark that is switched off must
// split the text into separate runs, and the second of two blanks after a control word belongs to
// the run that follows, as in " plain ".
const FormatCase kFormatCases[] = {
    {"BoldTurnedOff",
     R"({\rtf1 \b Bold\b0  plain \b again})",
     {{u"Bold", BOLD, 12}, {u" plain ", PLAIN, 12}, {u"again", BOLD, 12}}},
    {"BoldTurnedOffInAGroup",
     R"({\rtf1\b a{\b0 b}c})",
     {{u"a", BOLD, 12}, {u"b", PLAIN, 12}, {u"c", BOLD, 12}}},
    {"ItalicAndUnderlineTurnedOff",
     R"({\rtf1\i i\i0 \ul u\ul0 v\ul w\ulnone x})",
     {{u"i", ITALIC, 12},
      {u"u", UNDERLINE, 12},
      {u"v", PLAIN, 12},
      {u"w", UNDERLINE, 12},
      {u"x", PLAIN, 12}}},
    {"HalfPointSizes",
     R"({\rtf1\fs23 a\fs25 b\fs1 c})",
     {{u"a", PLAIN, 11.5}, {u"b", PLAIN, 12.5}, {u"c", PLAIN, 0.5}}},
    {"SizeZeroOrNoneIsTheDefault",
     R"({\rtf1\fs30 a\fs0 b\fs30 c\fs-4 d\fs30 e\fs f})",
     {{u"a", PLAIN, 15},
      {u"b", PLAIN, 12},
      {u"c", PLAIN, 15},
      {u"d", PLAIN, 12},
      {u"e", PLAIN, 15},
      {u"f", PLAIN, 12}}},
    {"SuperscriptAndSubscript",
     R"({\rtf1 x\super 2\nosupersub  + y\sub i\nosupersub  z})",
     {{u"x", PLAIN, 12},
      {u"2", SUPER, 12},
      {u" + y", PLAIN, 12},
      {u"i", SUB, 12},
      {u" z", PLAIN, 12}}},
    {"SuperscriptEndsWithItsGroupSubscriptReplacesIt",
     R"({\rtf1 a{\super 2}b\sub c\super d\plain e})",
     {{u"a", PLAIN, 12},
      {u"2", SUPER, 12},
      {u"b", PLAIN, 12},
      {u"c", SUB, 12},
      {u"d", SUPER, 12},
      {u"e", PLAIN, 12}}},
    {"PlainResetsEveryMark",
     R"({\rtf1\b\i\ul\super\fs30 a\plain b})",
     {{u"a", BOLD | ITALIC | UNDERLINE | SUPER, 15}, {u"b", PLAIN, 12}}},
    // \* marks a destination only at the start of its group; later in a
    // group it hides nothing.
    {"StarInTheMiddleOfAGroupHidesNothing",
     R"({\rtf1 a{\b b\*\madeup c{\*\madeup hidden}d}e})",
     {{u"a", PLAIN, 12}, {u"bcd", BOLD, 12}, {u"e", PLAIN, 12}}},
};

INSTANTIATE_TEST_SUITE_P(Subset, RtfFormatTest, ::testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Groups may nest 256 deep, the document's own group counted; one more is
// refused, with the text before it kept. The bold x sits in the deepest group.
TEST(RtfReaderTest, GroupNestingLimitAtItsEdge) {
  for (int depth : {255, 256, 257}) {
    // The document's own brace is one level, so depth - 1 more are added: at 256 that is 255 inner
    // groups. At 257 the last opening brace is refused before the x is reached, which leaves just
    // the a.
    const QByteArray rtf =
        "{\\rtf1 a" + QByteArray(depth - 1, '{') + "\\b x" + QByteArray(depth - 1, '}') + " y}";
    QTextDocument doc;
    QString error;
    const bool ok = ReadRtf(rtf, &doc, &error);
    if (depth <= 256) {
      EXPECT_TRUE(ok) << depth << ": " << error.toStdString();
      EXPECT_EQ(doc.toPlainText(), "ax y") << depth;
      // Every group closed restores the state it opened with.
      const std::vector<TextRun> runs = Runs(doc);
      ASSERT_EQ(runs.size(), 3u) << depth;
      EXPECT_TRUE(runs[1].bold) << depth;
      EXPECT_FALSE(runs[2].bold) << depth;
    } else {
      EXPECT_FALSE(ok) << depth;
      EXPECT_EQ(error, "groups are nested too deeply");
      EXPECT_EQ(doc.toPlainText(), "a");
    }
  }
}

TEST(RtfReaderTest, CentredParagraphAndPardReset) {
  QTextDocument doc;
  ASSERT_TRUE(ReadRtf(R"({\rtf1\qc Title\par\pard Body})", &doc));
  ASSERT_EQ(doc.blockCount(), 2);
  EXPECT_EQ(doc.firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
            Qt::AlignHCenter);
  // The mask takes off any vertical alignment flags, so only the horizontal part is compared.
  EXPECT_EQ(doc.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

// A help page that asks for millions of points of space or indent would keep
// the text layout busy for minutes: every number is held to a usable range.
TEST(RtfReaderTest, ParagraphNumbersAreHeldToAUsableRange) {
  // Spacing and indents are in twentieths of a point: 1440 is 72 pt, the upper limit, and 1439 is
  // 71.95. Space above does not go below 0, but indents may be negative down to -72. The \sa
  // number is too large for 32 bits and must still end at the limit rather than wrap round.
  struct Case {
    const char* rtf;
    // A plain function pointer suffices because the lambdas below capture nothing.
    double (*read)(const QTextBlockFormat&);
    double points;
  };
  auto top = [](const QTextBlockFormat& b) { return b.topMargin(); };
  auto bottom = [](const QTextBlockFormat& b) { return b.bottomMargin(); };
  auto left = [](const QTextBlockFormat& b) { return b.leftMargin(); };
  auto first = [](const QTextBlockFormat& b) { return b.textIndent(); };
  const Case cases[] = {
      {R"({\rtf1 a\par \pard\sb100000000 x\par b\par})", top, 72},
      {R"({\rtf1 \sb1440 x})", top, 72},
      {R"({\rtf1 \sb1441 x})", top, 72},
      {R"({\rtf1 \sb1439 x})", top, 71.95},
      {R"({\rtf1 \sb-5 x})", top, 0},
      {R"({\rtf1 \sa99999999999 x})", bottom, 72},
      {R"({\rtf1 \li2000000000 x})", left, 72},
      {R"({\rtf1 \li-2000000000 x})", left, -72},
      {R"({\rtf1 \li360 x})", left, 18},
      {R"({\rtf1 \fi-1441 x})", first, -72},
      {R"({\rtf1 \fi-240 x})", first, -12},
  };
  for (const Case& c : cases) {
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf(QByteArray(c.rtf), &doc)) << c.rtf;
    // The block that holds the x.
    QTextBlock b = doc.begin();
    while (b.isValid() && !b.text().contains('x')) b = b.next();
    ASSERT_TRUE(b.isValid()) << c.rtf;
    EXPECT_DOUBLE_EQ(c.read(b.blockFormat()), c.points) << c.rtf;
  }
}

// \fs401 would be 200.5 pt and is held to 200, the same as \fs400, so Qt merges a and b into one
// run.
TEST(RtfReaderTest, FontSizeAndUnicodeFallbackAreHeld) {
  QTextDocument doc;
  ASSERT_TRUE(ReadRtf(R"({\rtf1\fs401 a\fs400 b})", &doc));
  const std::vector<TextRun> runs = Runs(doc);
  ASSERT_EQ(runs.size(), 1u);  // both held at 200 pt: one run
  EXPECT_DOUBLE_EQ(runs[0].points, 200);
  // A fallback count of two billion would swallow the rest of the page.
  EXPECT_EQ(Read(R"({\rtf1\uc2000000000 \u937????????????????abcdef})"),
            QString::fromUtf16(u"\u03a9abcdef"));
}

// Each refusal must come with a message as well as a false result. The rtf field is a QByteArray
// because the deep nesting row is built at run time.
TEST(RtfReaderTest, RefusesWhatIsNotWellFormedRtf) {
  struct Bad {
    const char* name;
    QByteArray rtf;
  };
  const Bad cases[] = {
      {"PlainText", "Just some text"},
      {"Empty", ""},
      {"MissingClose", R"({\rtf1 abc{\b def})"},
      {"BackslashAtEnd", "{\\rtf1 abc\\"},
      {"DeepNesting", "{\\rtf1 " + QByteArray(100000, '{') + "x"},
  };
  for (const Bad& c : cases) {
    QTextDocument doc;
    QString error;
    EXPECT_FALSE(ReadRtf(c.rtf, &doc, &error)) << c.name;
    EXPECT_FALSE(error.isEmpty()) << c.name;
  }
}

// The group is never closed. The flag starts true, so the last check proves that the reader
// reported the fault.
TEST(RtfReaderTest, TextReadBeforeAFaultIsKept) {
  bool ok = true;
  EXPECT_EQ(Read(R"({\rtf1 Partial page)", &ok), "Partial page");
  EXPECT_FALSE(ok);
}

// The old text is put in first to show that a failed load empties the document instead of leaving
// the previous page in it.
TEST(RtfReaderTest, MissingFileIsAnError) {
  QTextDocument doc;
  doc.setPlainText("old");
  QString error;
  EXPECT_FALSE(LoadRtfFile("/nonexistent/Help Files/none.rtf", &doc, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(doc.isEmpty());
}

}  // namespace
