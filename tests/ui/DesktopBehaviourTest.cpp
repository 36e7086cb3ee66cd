// The main window as a desktop program: no changed design is replaced or
// closed without the question, the usual keys, the current choices checked in
// their menus, and a smallest usable size.
#include <QActionGroup>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>

#include "MainWindowFixture.h"
#include "app/help/ShellCommands.h"
#include "app/main/MainFiles.h"
#include "core/Random.h"
#include "io/Filesaveread.h"
#include "platform/Application.h"

namespace {

class DesktopTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    f->State.ProgramDir = home_.path().toStdString();  // Settings.txt on close
  }

  std::string Path(const char* name) const { return (home_.path() + "/" + name).toStdString(); }

  void SaveAs(const std::string& path) {
    PushFileDialogAnswer(QString::fromStdString(path));
    ASSERT_TRUE(SaveDesignAs(*f));
  }

  static FILT_STRUCT ReadRecord(const std::string& path) {
    FILT_STRUCT r{};
    int count = 0;
    EXPECT_TRUE(ReadDesignRecord(path, r, count));
    return r;
  }

  bool Marked() const { return f->windowTitle().startsWith('*'); }
};

TEST_F(DesktopTest, CaptionCarriesTheMarkWhileTheDesignDiffersFromItsFile) {
  const QString fresh = f->windowTitle();
  EXPECT_EQ(fresh, "Corvella Veltrane  Version 2.2   ");
  EXPECT_FALSE(f->DesignModified);

  Enter(f->F0Box, "7");
  EXPECT_TRUE(f->DesignModified);
  EXPECT_EQ(f->windowTitle(), "*" + fresh);

  // Back to the value it came with: the design equals the fresh start again.
  Enter(f->F0Box, "5");
  EXPECT_FALSE(f->DesignModified);
  EXPECT_EQ(f->windowTitle(), fresh);

  // The sweep is no part of the design file.
  f->FormKeyDown(Qt::Key_F7, Qt::NoModifier);
  EXPECT_FALSE(Marked());

  Enter(f->NumPolesBox, "4");
  ASSERT_TRUE(Marked());
  SaveAs(Path("four.kv_opamp"));
  EXPECT_FALSE(Marked());
  // An opened design is unchanged, also after a further pass.
  Enter(f->NumPolesBox, "6");
  OpenDesign(*f, Path("four.kv_opamp"));
  EXPECT_EQ(D().NumPoles, 4);
  EXPECT_FALSE(Marked());
  f->CalcButtonClick(f->CalcButton);
  EXPECT_FALSE(Marked());
  EXPECT_TRUE(
      f->windowTitle().endsWith(QString::fromStdString(ShortPathText(Path("four.kv_opamp")))));
}

enum class TTrigger { Close, Open, Recent };

struct TQuestionCase {
  const char* name;
  TTrigger trigger;
  TSaveChangesAnswer answer;
};

class SaveChangesQuestionTest : public DesktopTest,
                                public ::testing::WithParamInterface<TQuestionCase> {};

// "other" holds a five-pole design, "mine" the three-pole design on screen,
// changed to 7 kHz and not saved.
TEST_P(SaveChangesQuestionTest, EachAnswerDoesWhatItSays) {
  const TQuestionCase& c = GetParam();
  const std::string other = Path("other.kv_opamp");
  const std::string mine = Path("mine.kv_opamp");
  Enter(f->NumPolesBox, "5");
  SaveAs(other);
  Enter(f->NumPolesBox, "3");
  SaveAs(mine);
  ASSERT_EQ(f->State.RecentFiles[1], other);
  Enter(f->F0Box, "7");
  ASSERT_TRUE(Marked());
  ClearFileDialogAnswers();
  PushSaveChangesAnswer(c.answer);

  bool closed = false;
  switch (c.trigger) {
    case TTrigger::Close:
      closed = f->close();
      break;
    case TTrigger::Open:
      PushFileDialogAnswer(QString::fromStdString(other));
      f->FileMenuClick(f->FileOpenMenu);
      break;
    case TTrigger::Recent:
      f->FileMenuClick(f->PrevFile1Menu);
      break;
  }
  ASSERT_EQ(RecordedSaveChangesQuestions(), std::vector<QString>{"Save changes to mine.kv_opamp?"});

  const bool saved = c.answer == TSaveChangesAnswer::Save;
  EXPECT_EQ(ReadRecord(mine).F0, saved ? 7000.0 : 5000.0);
  const bool replaced = c.answer != TSaveChangesAnswer::Cancel;
  if (c.trigger == TTrigger::Close) {
    EXPECT_EQ(closed, replaced);
    EXPECT_EQ(QFile::exists(QString::fromStdString(f->State.ProgramDir) + "/Settings.txt"),
              replaced);
  } else {
    EXPECT_EQ(D().NumPoles, replaced ? 5 : 3);
    EXPECT_EQ(Marked(), !replaced);
    // Cancel comes before the open dialog.
    EXPECT_EQ(RecordedFileDialogs().size(), replaced && c.trigger == TTrigger::Open ? 1u : 0u);
  }
  if (!replaced) {
    EXPECT_EQ(D().F0, 7000.0);
    EXPECT_EQ(f->F0Box->text(), "7.000");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SaveChangesQuestionTest,
    ::testing::Values(TQuestionCase{"CloseSave", TTrigger::Close, TSaveChangesAnswer::Save},
                      TQuestionCase{"CloseDiscard", TTrigger::Close, TSaveChangesAnswer::Discard},
                      TQuestionCase{"CloseCancel", TTrigger::Close, TSaveChangesAnswer::Cancel},
                      TQuestionCase{"OpenSave", TTrigger::Open, TSaveChangesAnswer::Save},
                      TQuestionCase{"OpenDiscard", TTrigger::Open, TSaveChangesAnswer::Discard},
                      TQuestionCase{"OpenCancel", TTrigger::Open, TSaveChangesAnswer::Cancel},
                      TQuestionCase{"RecentSave", TTrigger::Recent, TSaveChangesAnswer::Save},
                      TQuestionCase{"RecentDiscard", TTrigger::Recent, TSaveChangesAnswer::Discard},
                      TQuestionCase{"RecentCancel", TTrigger::Recent, TSaveChangesAnswer::Cancel}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopTest, NoQuestionForAnUnchangedDesignOrInBatchRuns) {
  // A fresh design that was never changed closes without a question.
  const std::string other = Path("other.kv_opamp");
  SaveAs(other);
  OpenDesign(*f, other);
  EXPECT_TRUE(RecordedSaveChangesQuestions().empty());

  // A changed design that the user declines to save when the save dialog
  // comes: nothing is replaced.
  Enter(f->NumPolesBox, "6");
  f->State.DesignFilePath.clear();
  PushSaveChangesAnswer(TSaveChangesAnswer::Save);
  EXPECT_FALSE(f->close());
  EXPECT_EQ(RecordedSaveChangesQuestions(), std::vector<QString>{"Save changes to Untitled?"});
  EXPECT_EQ(D().NumPoles, 6);

  ClearFileDialogAnswers();
  SetDialogMode(TDialogMode::Batch);
  OpenDesign(*f, other);
  SetDialogMode(TDialogMode::Record);
  EXPECT_TRUE(RecordedSaveChangesQuestions().empty());
  EXPECT_EQ(D().NumPoles, 3);
}

TEST_F(DesktopTest, UsualKeysBesideTheOnesTheWindowDefines) {
  const std::pair<QAction*, QKeySequence> keys[] = {
      {f->FileOpenMenu, QKeySequence(Qt::CTRL | Qt::Key_O)},
      {f->FileSaveMenu, QKeySequence(Qt::CTRL | Qt::Key_S)},
      {f->FileSaveAsMenu, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
      {f->PrintScreenMenu, QKeySequence(Qt::CTRL | Qt::Key_P)},
      {f->ExitMenu, QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {f->PrevFile0Menu, QKeySequence(Qt::CTRL | Qt::Key_1)},
      {f->PrevFile3Menu, QKeySequence(Qt::CTRL | Qt::Key_4)},
  };
  for (auto [item, key] : keys)
    EXPECT_EQ(item->shortcut(), key) << item->objectName().toStdString();

  // No item takes a key that the window steps or cycles with.
  for (QAction* a : f->findChildren<QAction*>()) {
    for (int key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F5, Qt::Key_F7, Qt::Key_Up, Qt::Key_Down}) {
      EXPECT_NE(a->shortcut(), QKeySequence(key)) << a->objectName().toStdString();
    }
  }

  // Alt and a letter open the menus; the captions keep their text.
  f->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  const std::pair<const char*, QMenu*> letters[] = {
      {"FileMenuMnemonic", f->FileMenu},         {"CircuitMenuMnemonic", f->CircuitMenu},
      {"ResponseMenuMnemonic", f->ResponseMenu}, {"SweepMenuMnemonic", f->SweepMenu},
      {"PartsMenuMnemonic", f->PartsMenu},       {"PlotOptionsMenuMnemonic", f->PlotOptionsMenu},
      {"HelpMenuMnemonic", f->HelpMenu}};
  QStringList seen;
  for (auto [name, menu] : letters) {
    auto* shortcut = f->findChild<QShortcut*>(name);
    ASSERT_NE(shortcut, nullptr) << name;
    const QString key = shortcut->key().toString();
    EXPECT_TRUE(key.startsWith("Alt+")) << name;
    EXPECT_FALSE(seen.contains(key)) << name;
    seen << key;
    EXPECT_TRUE(menu->title().contains(key.mid(4), Qt::CaseInsensitive)) << name;
    emit shortcut->activated();
    EXPECT_EQ(f->menuBar()->activeAction(), menu->menuAction()) << name;
    menu->close();
  }
  EXPECT_EQ(f->FileMenu->title(), "File  ");

  // Inside the open File menu the digits pick the numbered recent entries.
  const std::string one = Path("one.kv_opamp");
  const std::string two = Path("two.kv_opamp");
  Enter(f->NumPolesBox, "4");
  SaveAs(one);
  Enter(f->NumPolesBox, "7");
  SaveAs(two);
  f->FileMenu->popup(f->mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f->FileMenu));
  QTest::keyClick(f->FileMenu, Qt::Key_2);
  EXPECT_FALSE(f->FileMenu->isVisible());
  EXPECT_EQ(D().NumPoles, 4);
  EXPECT_EQ(f->State.DesignFilePath, one);
}

TEST_F(DesktopTest, CircuitResponseAndSweepMenusCheckTheCurrentChoice) {
  auto checked = [](QMenu* menu) {
    QStringList names;
    for (QAction* a : menu->actions()) {
      if (a->isChecked()) names << a->objectName();
    }
    return names;
  };
  EXPECT_EQ(checked(f->CircuitMenu), QStringList{"VCVSLowPass"});
  EXPECT_EQ(checked(f->ResponseMenu), QStringList{"AdjustableMenu"});
  EXPECT_EQ(checked(f->SweepMenu), QStringList{"OneDecadeSweep"});
  for (QAction* a : f->CircuitMenu->actions()) {
    ASSERT_NE(a->actionGroup(), nullptr);
    EXPECT_TRUE(a->actionGroup()->isExclusive());
  }

  f->VCVSNotch->trigger();
  EXPECT_EQ(checked(f->CircuitMenu), QStringList{"VCVSNotch"});
  // A click on the checked item keeps it checked.
  f->VCVSNotch->trigger();
  EXPECT_EQ(checked(f->CircuitMenu), QStringList{"VCVSNotch"});

  // F5 from Chebyshev reaches Papoulis, which has no visible item.
  f->ChebyshevMenu->trigger();
  EXPECT_EQ(checked(f->ResponseMenu), QStringList{"ChebyshevMenu"});
  f->FormKeyDown(Qt::Key_F5, Qt::NoModifier);
  EXPECT_EQ(checked(f->ResponseMenu), QStringList{"PapoulisMenu"});
  f->FormKeyDown(Qt::Key_F5, Qt::NoModifier);
  EXPECT_EQ(checked(f->ResponseMenu), QStringList{"BesselMenu"});

  // Sweep 1 has no item: F7 from "Linear" checks none, then "Two Octaves".
  f->LinearSweep->trigger();
  EXPECT_EQ(checked(f->SweepMenu), QStringList{"LinearSweep"});
  f->FormKeyDown(Qt::Key_F7, Qt::NoModifier);
  EXPECT_TRUE(checked(f->SweepMenu).isEmpty());
  f->FormKeyDown(Qt::Key_F7, Qt::NoModifier);
  EXPECT_EQ(checked(f->SweepMenu), QStringList{"TwoOctaveSweep"});
}

TEST_F(DesktopTest, WindowKeepsTheSmallestSizeAtWhichEverythingIsUsable) {
  f->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  f->resize(300, 200);
  QApplication::processEvents();
  EXPECT_GE(f->ClientArea->width(), MIN_CLIENT_WIDTH);
  EXPECT_GE(f->ClientArea->height(), MIN_CLIENT_HEIGHT);
  EXPECT_LT(f->ClientArea->width(), MIN_CLIENT_WIDTH + 10);
  EXPECT_LT(f->ClientArea->height(), MIN_CLIENT_HEIGHT + 10);
  // The section panel clears the schematic beside the input panels.
  const QRect panels = f->MainPanel->geometry();
  EXPECT_GE(f->BasePanel->x(), panels.right() + 1 + 190);
  // Ten divisions of at least 20 pixels, the frequency labels inside the window.
  EXPECT_GE(f->State.PlotHeight, 200);
  EXPECT_LE(f->State.PlotBottom + 20, f->ClientArea->height());
  EXPECT_GE(f->State.PlotWidth, 300);
  // Every control shown lies whole inside the window, clear of the others,
  // also the group-delay scale controls with a scale typed in.
  f->PlotGDBox->click();
  f->AutoScaleCheckBox->click();
  ASSERT_TRUE(f->ScaleBox->isVisible());
  QList<QWidget*> shown;
  for (QWidget* w : f->ClientArea->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w->isVisible() && w != f->BitMap) shown << w;
  }
  for (QWidget* w : shown) {
    EXPECT_TRUE(f->ClientArea->rect().contains(w->geometry())) << StdText(w->objectName());
    for (QWidget* other : shown) {
      if (other != w) {
        EXPECT_FALSE(w->geometry().intersects(other->geometry()))
            << StdText(w->objectName()) << " and " << StdText(other->objectName());
      }
    }
  }
}

// True when the box shows all of text: with the cursor at its end the text has
// not scrolled, so its first character is where it starts in an empty box.
bool ShowsWhole(QLineEdit* box, const QString& text) {
  auto cursorLeft = [box] { return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(); };
  const QString kept = box->text();
  box->setText(QString());
  box->grab();
  const int start = cursorLeft();
  box->setText(text);
  box->setCursorPosition(text.size());
  box->grab();  // the scroll follows the cursor when the box paints
  box->setCursorPosition(0);
  const bool whole = cursorLeft() == start;
  box->setText(kept);
  return whole;
}

TEST_F(DesktopTest, EveryBoxShowsItsLongestTextWhole) {
  // The widest text each box is given: the limits as the correction writes
  // them, the read-back formats, and what the user types at a limit.
  const std::pair<QLineEdit*, const char*> longest[] = {
      {f->NumPolesBox, "20"},
      {f->RippleBox, "0.125"},
      {f->GammaBox, "-1.000"},
      {f->F0Box, "100000.000"},
      {f->BandWidthBox, "100000.000"},
      {f->FilterGainBox, "-20.000"},
      {f->SectionBox, "19"},
      {f->C1ValueBox, "1.00 E-21F"},
      {f->C2ValueBox, "1.00 E-21F"},
      {f->ScaleBox, "100E-9"},
      {CompSelectForm->GainBWBox, "100.0"},
      {CompSelectForm->GainBWBox, "0.001"},
      {CompSelectForm->OutputZBox, "1.0E4"},
      {CompSelectForm->OutputZBox, "10000"},
      {CompSelectForm->OpAmpCinBox, "1.0E4"},
      {CompSelectForm->WorstCaseMaxBox, "1000"},
      {CompSelectForm->NoiseEnBox, "1000.0"},
      {CompSelectForm->NoiseInBox, "1.0E4"},
      {CompSelectForm->NoiseEnCornerBox, "1000000"},
      {CompSelectForm->NoiseInCornerBox, "1000000"},
      {CompSelectForm->NoiseTempBox, "-55.0"},
  };
  for (auto [box, text] : longest) {
    EXPECT_TRUE(ShowsWhole(box, text))
        << StdText(box->objectName()) << " " << text << " in " << box->width() << " pixels";
  }
  // The box as narrow as it once was cuts the frequency off.
  const QSize wide = f->F0Box->size();
  f->F0Box->resize(42, wide.height());
  EXPECT_FALSE(ShowsWhole(f->F0Box, "100000.000"));
  f->F0Box->resize(wide);

  // The wider boxes still leave their up-downs and captions clear: no two
  // controls of a panel overlap.
  for (QWidget* panel : std::initializer_list<QWidget*>{
           f->PolyPanel, f->FreqAndSectionPanel, f->BasePanel, f->C2Panel,
           CompSelectForm->OpAmpGroup, CompSelectForm->NoiseGroup, CompSelectForm}) {
    QList<QWidget*> controls;
    for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (w->isVisibleTo(panel)) controls << w;
    }
    for (qsizetype i = 0; i < controls.size(); ++i) {
      for (qsizetype j = i + 1; j < controls.size(); ++j) {
        EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
            << StdText(controls[i]->objectName()) << " and " << StdText(controls[j]->objectName());
      }
    }
  }
}

}  // namespace

namespace {

struct TCancelCase {
  const char* name;
  bool byButton;  // else Escape
};

class CancelRunsTest : public DesktopTest, public ::testing::WithParamInterface<TCancelCase> {
 protected:
  struct TOutcome {
    QImage picture;
    std::vector<double> magDb;
    QStringList listing;
  };
  TOutcome Outcome() {
    return {f->BitMap->Picture,
            std::vector<double>(f->State.MagDb.get(), f->State.MagDb.get() + 1024), MemoLines()};
  }
};

TEST_P(CancelRunsTest, StoppedRunsLookLikeFewerRunsAsked) {
  f->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  Enter(f->NumPolesBox, "8");
  // The same three runs asked outright, for comparison.
  CompSelectForm->WorstCaseMaxBox->setText("3");
  SetCheckedQuietly(f->WorstButton, true);
  ResetRandomForTesting();
  f->CalcButtonClick(f->CalcButton);
  const TOutcome three = Outcome();
  EXPECT_FALSE(f->RunProgress.ShownLabel->isVisible()) << "all runs asked are shown";

  CompSelectForm->WorstCaseMaxBox->setText("1000");
  int shownMaximum = 0;
  bool panelShown = false;
  std::vector<int> done;
  auto watch = QObject::connect(f, &TTopForm::WorstCaseRunDone, f, [&](int runsDone, int asked) {
    done.push_back(runsDone);
    EXPECT_EQ(asked, 1000);
    shownMaximum = f->RunProgress.Bar->maximum();
    panelShown = f->RunProgress.Panel->isVisible();
    if (runsDone != 3) return;
    // User input other than Cancel and Escape is held back meanwhile.
    QTest::mouseClick(f->StdButton, Qt::LeftButton, {}, QPoint(8, f->StdButton->height() / 2));
    QTest::keyClick(f, Qt::Key_Q, Qt::ControlModifier);
    if (GetParam().byButton) {
      QTest::mouseClick(f->RunProgress.CancelButton, Qt::LeftButton);
    } else {
      QTest::keyClick(f, Qt::Key_Escape);
    }
  });
  ResetRandomForTesting();
  f->CalcButtonClick(f->CalcButton);

  EXPECT_EQ(done, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(shownMaximum, 1000);
  EXPECT_TRUE(panelShown);
  EXPECT_FALSE(f->RunProgress.Panel->isVisible());
  EXPECT_FALSE(f->RunsInProgress);
  EXPECT_FALSE(WaitCursorShown());
  EXPECT_TRUE(f->WorstButton->isChecked());
  EXPECT_TRUE(f->isVisible());
  const TOutcome stopped = Outcome();
  EXPECT_TRUE(stopped.picture == three.picture);
  EXPECT_EQ(stopped.magDb, three.magDb);
  EXPECT_EQ(stopped.listing, three.listing);
  // A line over the plot says how many runs it shows, clear of the labels.
  const QLabel* shown = f->RunProgress.ShownLabel;
  EXPECT_TRUE(shown->isVisible());
  EXPECT_EQ(shown->text(), "3 of 1000 runs shown (cancelled)");
  EXPECT_TRUE(QRect(f->State.PlotLeft, f->State.PlotTop, f->State.PlotWidth, f->State.PlotHeight)
                  .contains(shown->geometry()));
  EXPECT_GE(shown->width(), shown->sizeHint().width());
  // It stays while the window answers, until the next pass draws the plot anew.
  QTest::qWait(50);
  EXPECT_TRUE(shown->isVisible());

  // The window answers again: the next pass runs all its runs.
  QObject::disconnect(watch);
  QObject::connect(f, &TTopForm::WorstCaseRunDone, f,
                   [&](int runsDone, int) { done.push_back(runsDone); });
  CompSelectForm->WorstCaseMaxBox->setText("4");
  done.clear();
  f->CalcButtonClick(f->CalcButton);
  EXPECT_EQ(done, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FALSE(shown->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Ways, CancelRunsTest,
                         ::testing::Values(TCancelCase{"Escape", false},
                                           TCancelCase{"CancelButton", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A desktop without a launcher opens nothing while reporting success: the
// program's own help window shows the document then, and when the viewer
// fails. Only a known launcher gets it.
TEST_F(DesktopTest, ProgramInfoFallsBackToTheOwnHelpWindow) {
  QTemporaryDir emptyDir, launcherDir;
  ASSERT_TRUE(emptyDir.isValid() && launcherDir.isValid());
  {
    QFile launcher(launcherDir.filePath("xdg-open"));  // found, never run
    ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
    launcher.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  }
  enum class TOpener { None, Fails, Opens };
  const struct {
    const char* name;
    QString path;
    TOpener opener;
    bool ownWindow;
  } cases[] = {{"no launcher", emptyDir.path(), TOpener::None, true},
               {"no launcher, a viewer", emptyDir.path(), TOpener::Opens, true},
               {"the viewer fails", launcherDir.path(), TOpener::Fails, true},
               {"the viewer opens it", launcherDir.path(), TOpener::Opens, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TEnvGuard path("PATH", c.path);
    ClearRecordedMessages();
    HelpForm->hide();
    QString handedOver;
    if (c.opener != TOpener::None) {
      SetDesktopOpenerForTesting([&](const QString& document) {
        handedOver = document;
        return c.opener == TOpener::Opens;
      });
    }
    f->FileMenuClick(f->ProgramInfoMenu);
    SetDesktopOpenerForTesting({});
    EXPECT_TRUE(RecordedMessages().empty());
    EXPECT_EQ(HelpForm->isVisible(), c.ownWindow);
    EXPECT_EQ(!handedOver.isEmpty(), c.path == launcherDir.path());
    if (!handedOver.isEmpty()) {
      EXPECT_TRUE(handedOver.endsWith("/Help Files/Program Help.rtf"));
    }
    if (!c.ownWindow) continue;
    const QString programHelp = HelpForm->RichEdit1->toPlainText();
    EXPECT_TRUE(programHelp.contains("Circuit Info"));
    EXPECT_FALSE(HelpForm->Image1->isVisible());
    // Activating the window keeps the document; "Circuit Info" brings the page back.
    HelpForm->FormShow();
    EXPECT_EQ(HelpForm->RichEdit1->toPlainText(), programHelp);
    f->FileMenuClick(f->CircuitInfoMenu);
    EXPECT_NE(HelpForm->RichEdit1->toPlainText(), programHelp);
    EXPECT_TRUE(HelpForm->Image1->isVisible());
  }
  HelpForm->hide();
}

TEST_F(DesktopTest, OneLookAcrossTheWindows) {
  // Message boxes carry the icon of their kind.
  const std::pair<const char*, QMessageBox::Icon> icons[] = {
      {"Error", QMessageBox::Critical},
      {"FFT Error", QMessageBox::Critical},
      {"Program Info", QMessageBox::Information},
      {"", QMessageBox::Information}};
  for (auto [caption, icon] : icons) EXPECT_EQ(MessageBoxIcon(caption), icon) << caption;

  // One family for every window, the main panels' own.
  const QFont before = QApplication::font();
  ApplyProgramFontFamily();
  QApplication::processEvents();
  const QString family = QFontInfo(f->NumPolesBox->font()).family();
  EXPECT_EQ(family, "Liberation Sans");
  for (QWidget* w : std::initializer_list<QWidget*>{DCBiasForm, AboutForm, f->FileMenu}) {
    EXPECT_EQ(QFontInfo(w->font()).family(), family)
        << w->objectName().toStdString() << " " << w->font().toString().toStdString();
  }
  QApplication::setFont(before);

  // Tab follows the panels from top left to bottom right, then the section column.
  const QStringList expected = {
      "PlotMag1dBBox", "PlotMagBox",         "PlotPhaseBox", "PlotGDBox",
      "PlotPulseBox",  "SetReferenceButton", "NumPolesBox",  "ToleranceButton",
      "ExactButton",   "CalcButton",         "F0Box",        "FilterGainBox",
      "SectionBox",    "C1ValueBox",         "C2ValueBox",   "Memo"};
  QStringList chain;
  QWidget* w = f->PlotMag1dBBox;
  for (int i = 0; i < 200 && chain.size() < expected.size(); ++i, w = w->nextInFocusChain()) {
    if (expected.contains(w->objectName()) && !chain.contains(w->objectName())) {
      chain << w->objectName();
    }
  }
  EXPECT_EQ(chain, expected);
}

}  // namespace
