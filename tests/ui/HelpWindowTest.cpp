// The circuit help window: the page and picture of the current circuit, read
// again on every activation, and its layout.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <memory>
#include <sstream>
#include <string>

#include "app/help/Help.h"
#include "core/DesignState.h"
#include "platform/RtfReader.h"

namespace {

// The tests drive the circuit help window through two callbacks that supply the circuit type and
// the help folder, then inspect the text box and picture it fills. A test changes the fixture's
// values and triggers a read with StartHelp, FormShow or a window activation event, after which
// the new page must show. The shipped pages are checked against a table and against a separate
// read by the RTF reader. Other tests write pages of their own to reach cases such as huge
// spacing, many formatting runs or a file changed on disk.
const std::string kHelpDir = std::string(VELTRANE_BIN_DIR) + "/RunTime Files/Help Files";

class HelpWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<THelpForm>();
    // The callbacks capture the fixture, not the values, so a later assignment to circuitType or
    // helpDir is what the window gets at its next read.
    form->CircuitTypeSource = [this] { return circuitType; };
    form->HelpDirSource = [this] { return helpDir; };
  }

  QString Title() const { return form->RichEdit1->document()->firstBlock().text(); }

  int circuitType = VCVS_LPF;
  std::string helpDir = kHelpDir;
  // Declared last and therefore destroyed first: the form's callbacks read the two members above,
  // which must still exist while the form does.
  std::unique_ptr<THelpForm> form;
};

// One row of the page table: the circuit, the file name without its extension, and the text
// expected in the first block of the page.
struct PageCase {
  int circuitType;
  const char* base;
  const char* title;
};

class HelpPageTest : public HelpWindowTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(HelpPageTest, ShowsTheTextAndPictureOfTheCircuit) {
  const PageCase& c = GetParam();
  EXPECT_EQ(THelpForm::HelpFileBaseName(static_cast<CircuitType>(c.circuitType)), c.base);
  circuitType = c.circuitType;
  form->StartHelp(nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(Title(), c.title);
  // Real help: a page of several paragraphs, not a stub.
  EXPECT_GT(form->RichEdit1->document()->blockCount(), 8);
  const QPixmap picture = form->Image1->pixmap();
  // An ASSERT, because the size checks that follow mean nothing for a null pixmap.
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), QSize(500, 200));
  EXPECT_EQ(form->Image1->height(), 200);
}

// Both band pass circuits name the same file, so seven circuits share six pages. The table feeds
// the parameterized test and also tells EveryHelpPageIsShownAsItIsRead which files belong to a
// circuit.
const PageCase kPages[] = {
    {VCVS_LPF, "VCVS_LPF Help", "VCVS Low Pass (Sallen-Key)"},
    {MFB_LPF, "MFB_LPF Help", "MFB Low Pass (Multiple Feedback)"},
    {VCVS_HPF, "VCVS_HPF Help", "VCVS High Pass (Sallen-Key)"},
    {MFB_HPF, "MFB_HPF Help", "MFB High Pass (Multiple Feedback)"},
    {VCVS_BPF, "BPF Help", "Band Pass (VCVS and MFB)"},
    {MFB_BPF, "BPF Help", "Band Pass (VCVS and MFB)"},
    {NOTCH, "NOTCH Help", "VCVS Notch (Twin T)"},
};

// The test name is the number of the circuit type, so no two rows may have the same circuit: the
// names within a suite must be unique.
INSTANTIATE_TEST_SUITE_P(Circuits, HelpPageTest, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return std::to_string(info.param.circuitType); });

TEST(HelpFilesTest, PicturesAreTwentyFourBitWindowsBitmaps) {
  for (const char* base : {"VCVS_LPF Help", "MFB_LPF Help", "VCVS_HPF Help", "MFB_HPF Help",
                           "BPF Help", "NOTCH Help"}) {
    QFile file(QString::fromStdString(kHelpDir) + "/" + base + ".bmp");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << base;
    // Thirty bytes reach just past the bit depth, a two-byte field at offset 28 of a Windows
    // bitmap.
    const QByteArray header = file.read(30);
    ASSERT_EQ(header.size(), 30) << base;
    EXPECT_TRUE(header.startsWith("BM")) << base;
    // The depth is stored low byte first: 24 is the bytes 24 and 0, giving 24 | (0 << 8). The
    // casts keep a byte of 0x80 or more from turning negative where char is signed, which would
    // set all the higher bits of the result.
    EXPECT_EQ(
        static_cast<unsigned char>(header[28]) | (static_cast<unsigned char>(header[29]) << 8), 24)
        << base;
  }
}

TEST_F(HelpWindowTest, FollowsACircuitChangeOnActivation) {
  form->StartHelp(nullptr);
  ASSERT_EQ(Title(), "VCVS Low Pass (Sallen-Key)");
  circuitType = NOTCH;  // chosen in the main window while the help stays open
  // The event is sent directly to the form, so the test does not depend on a window system giving
  // it the focus.
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(form.get(), &activate);
  EXPECT_EQ(Title(), "VCVS Notch (Twin T)");
  // "Circuit Info" again on the open window reads the page as well.
  circuitType = MFB_BPF;
  form->StartHelp(nullptr);
  EXPECT_EQ(Title(), "Band Pass (VCVS and MFB)");
}

TEST_F(HelpWindowTest, TextBoxStaysBelowThePictureAndTenPixelsNarrower) {
  form->StartHelp(nullptr);
  // A wide, a tall and a small window. At 700 pixels the text box must be 690 wide, and its top is
  // always 8 pixels under the picture's lower edge.
  for (const QSize size : {QSize(700, 500), QSize(520, 900), QSize(300, 260)}) {
    form->resize(size);
    EXPECT_EQ(form->RichEdit1->x(), 0);
    EXPECT_EQ(form->RichEdit1->width(), form->width() - 10);
    EXPECT_EQ(form->RichEdit1->y(), form->Image1->y() + form->Image1->height() + 8);
    EXPECT_LE(form->RichEdit1->geometry().bottom(), form->height());
  }
}

TEST_F(HelpWindowTest, MissingFilesShowAClearMessage) {
  // An existing but empty folder, so the read fails on the page file and not on the folder.
  QTemporaryDir empty;
  helpDir = empty.path().toStdString();
  form->StartHelp(nullptr);
  const QString text = form->RichEdit1->toPlainText();
  EXPECT_TRUE(text.contains("VCVS_LPF Help.rtf")) << text.toStdString();
  EXPECT_TRUE(text.contains("could not be read")) << text.toStdString();
  EXPECT_TRUE(form->Image1->pixmap().isNull());
}

TEST_F(HelpWindowTest, ACircuitTypeOutsideTheTableNamesNoFile) {
  // The number has to appear in the message, while the static name lookup answers an unknown type,
  // here -1, with an empty string.
  circuitType = 42;
  form->StartHelp(nullptr);
  EXPECT_TRUE(form->RichEdit1->toPlainText().contains("no help page for circuit type 42"));
  EXPECT_EQ(THelpForm::HelpFileBaseName(static_cast<CircuitType>(-1)), "");
}

// Writes one page into a folder of its own and points the window at it.
class HelpPageFileTest : public HelpWindowTest {
 protected:
  // Takes the file name without extension. The file is closed before helpDir is switched, so the
  // bytes are written out by the time the window reads them. Opening for writing truncates, so a
  // second call with the same name replaces the page completely, even with a shorter one. The
  // function returns void because the ASSERT macros need that.
  void WritePage(const char* base, const QByteArray& rtf) {
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.path() + "/" + base + ".rtf");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(rtf), rtf.size());
    file.close();
    helpDir = folder.path().toStdString();
  }
  QTemporaryDir folder;
};

TEST_F(HelpPageFileTest, AHugeParagraphSpaceDoesNotHangTheLayout) {
  // RTF gives \sb in twentieths of a point, so this asks for 5,000,000 points above the paragraph.
  // The margin checked below is 72, which shows that the value is limited and not taken over.
  WritePage("NOTCH Help", R"({\rtf1 a\par \pard\sb100000000 x\par b\par})");
  circuitType = NOTCH;
  form->StartHelp(nullptr);
  QTextDocument* doc = form->RichEdit1->document();
  // Laying the page out is what used to take minutes.
  EXPECT_GT(doc->documentLayout()->documentSize().height(), 0);
  // The second block is reached through next() below, so the page must first be known to have
  // split into its paragraphs.
  ASSERT_GE(doc->blockCount(), 3);
  const QTextBlock x = doc->firstBlock().next();
  EXPECT_EQ(x.text(), "x");
  EXPECT_DOUBLE_EQ(x.blockFormat().topMargin(), 72);
}

// A long paragraph of many formatting runs reaches the text box whole: built
// inside the shown document, every run laid the paragraph out again.
TEST_F(HelpPageFileTest, APageOfManyRunsReachesTheTextBoxInOnePiece) {
  QByteArray rtf = "{\\rtf1 ";
  // The plain text between the bold words keeps them apart: neighbouring runs of equal format
  // would be merged into one fragment, and the count of 1000 below would fail.
  for (int k = 0; k < 1000; ++k) rtf += "{\\b bold} plain ";
  rtf += "}";
  WritePage("VCVS_LPF Help", rtf);
  form->StartHelp(nullptr);
  int changes = 0;
  // Connected after the first display, so the counter sees just the reload by FormShow. That may
  // leave the unchanged page alone, giving 0, or replace it in one step, giving 1. Building it run
  // by run in the shown document would give far more.
  QObject::connect(form->RichEdit1, &QTextEdit::textChanged, [&changes] { ++changes; });
  form->FormShow();
  EXPECT_LE(changes, 1);
  const QTextBlock block = form->RichEdit1->document()->firstBlock();
  EXPECT_EQ(block.text().count("bold"), 1000);
  int boldRuns = 0;
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    boldRuns += it.fragment().charFormat().fontWeight() >= QFont::Bold ? 1 : 0;
  }
  EXPECT_EQ(boldRuns, 1000);
  EXPECT_EQ(form->RichEdit1->document()->defaultFont().family(), "Arial");
}

// Text and formats of a document, block by block and run by run.
std::string PageDump(const QTextDocument& doc) {
  // The result is plain text so that two documents can be compared with one EXPECT_EQ, and a
  // mismatch prints the paragraph and run that differ. Properties not written here, such as
  // colours or font families, are not compared.
  std::ostringstream out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const QTextBlockFormat f = b.blockFormat();
    out << "block align=" << int(f.alignment()) << " top=" << f.topMargin()
        << " bottom=" << f.bottomMargin() << " left=" << f.leftMargin()
        << " indent=" << f.textIndent() << "\n";
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat c = it.fragment().charFormat();
      out << "  run weight=" << c.fontWeight() << " italic=" << c.fontItalic()
          << " underline=" << c.fontUnderline() << " size=" << c.fontPointSize()
          << " vertical=" << int(c.verticalAlignment()) << " |"
          << it.fragment().text().toStdString() << "|\n";
    }
  }
  return out.str();
}

// Every page of the folder reaches the text box as the reader builds it, in
// the window's font and margin, laid out at the width of the text box.
TEST_F(HelpWindowTest, EveryHelpPageIsShownAsItIsRead) {
  const QDir folder(QString::fromStdString(kHelpDir));
  const QStringList pages = folder.entryList({"*.rtf"}, QDir::Files, QDir::Name);
  // Without this an empty or misplaced folder would pass, as the loop would have nothing to check.
  ASSERT_FALSE(pages.isEmpty());
  for (const QString& name : pages) {
    SCOPED_TRACE(name.toStdString());
    const QString path = folder.filePath(name);
    bool ofACircuit = false;
    // The loop does not stop at the first match: the band pass page is shown once for each of its
    // two circuits, and the checks see the second display.
    for (const PageCase& c : kPages) {
      if (name == QString(c.base) + ".rtf") {
        circuitType = c.circuitType;
        form->StartHelp(nullptr);
        ofACircuit = true;
      }
    }
    // Pages without a circuit, such as the program help document, cannot be reached through
    // StartHelp and are loaded by path.
    if (!ofACircuit) form->ShowDocument(path);
    // A separate document filled straight by the reader serves as the reference, so any format
    // lost on the way into the text box shows up as a difference.
    QTextDocument read;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(ReadRtf(file.readAll(), &read));
    const QTextDocument* shown = form->RichEdit1->document();
    EXPECT_EQ(PageDump(*shown), PageDump(read));
    EXPECT_EQ(shown->defaultFont().family(), "Arial");
    EXPECT_EQ(shown->documentMargin(), 8);
    // A page laid out at some other width would wrap its lines in the wrong places.
    EXPECT_EQ(shown->textWidth(), form->RichEdit1->viewport()->width());
    EXPECT_GT(shown->documentLayout()->documentSize().height(), 100);
  }
}

// Activation reads the page again; an unchanged page stays as it is, scrolled
// where the reader left it, and a changed file is shown anew.
TEST_F(HelpPageFileTest, AnUnchangedPageKeepsItsPlaceOnActivation) {
  QByteArray rtf = "{\\rtf1 First page\\par ";
  // Two hundred paragraphs in a window 400 pixels high give the scroll bar a range beyond 100, so
  // the position set below is a real one and is not clipped.
  for (int k = 0; k < 200; ++k) rtf += "A line of the page about the circuit.\\par ";
  WritePage("VCVS_LPF Help", rtf + "}");
  form->resize(520, 400);
  form->StartHelp(nullptr);
  const QTextDocument* first = form->RichEdit1->document();
  QScrollBar* bar = form->RichEdit1->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 100);
  bar->setValue(100);
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(form.get(), &activate);
  // Comparing the pointers shows that the text box still holds the same document. A freshly loaded
  // one would also lose the scroll position.
  EXPECT_EQ(form->RichEdit1->document(), first);
  EXPECT_EQ(bar->value(), 100);

  WritePage("VCVS_LPF Help", "{\\rtf1 Second page\\par}");
  // sendEvent does not take ownership, so the event on the stack can be sent a second time.
  QCoreApplication::sendEvent(form.get(), &activate);
  EXPECT_EQ(Title(), "Second page");
}

}  // namespace
