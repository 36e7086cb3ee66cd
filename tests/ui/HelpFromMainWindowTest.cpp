// "Circuit Info" from the main window: the help page follows the circuit
// chosen in the Circuit menu, also while the help window stays open.
#include <QEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include "MainWindowFixture.h"

namespace {

class HelpFromMainWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The links the entry point makes, unless the main window made them already.
    if (!HelpForm->CircuitTypeSource)
      HelpForm->CircuitTypeSource = [] { return TopForm->State.Design.CircuitType; };
    if (!HelpForm->HelpDirSource) HelpForm->HelpDirSource = [] { return TopForm->State.HelpDir; };
  }

  QString HelpTitle() const { return HelpForm->RichEdit1->document()->firstBlock().text(); }
};

TEST_F(HelpFromMainWindowTest, CircuitInfoShowsTheSharedBandPassPageForMfbBandPass) {
  f->FilterMenuClick(f->MFBBandPass);
  f->FileMenuClick(f->CircuitInfoMenu);
  EXPECT_TRUE(HelpForm->isVisible());
  EXPECT_EQ(HelpTitle(), "Band Pass (VCVS and MFB)");
  EXPECT_FALSE(HelpForm->Image1->pixmap().isNull());
}

TEST_F(HelpFromMainWindowTest, OpenHelpFollowsACircuitChangeWhenClickedInto) {
  f->FileMenuClick(f->CircuitInfoMenu);
  ASSERT_EQ(HelpTitle(), "VCVS Low Pass (Sallen-Key)");
  f->FilterMenuClick(f->VCVSNotch);
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(HelpForm, &activate);
  EXPECT_EQ(HelpTitle(), "VCVS Notch (Twin T)");
}

}  // namespace
