// "Circuit Info" from the main window: the help page follows the circuit
// chosen in the Circuit menu, also while the help window stays open.
#include <QEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include "MainWindowFixture.h"

namespace {

// The help window is created as the program creates it, with no sources of
// its own: it must find the circuit of the main window by itself.
class HelpFromMainWindowTest : public MainWindowTest {
 protected:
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
