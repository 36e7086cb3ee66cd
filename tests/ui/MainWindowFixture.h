// A fixture that starts the program as the entry point does: every window in
// the start-up order, then the main window's first showing. Messages and
// dialogs are recorded; HOME points at a temporary folder so the design folder
// is made there.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/components/Componentform.h"
#include "app/help/About.h"
#include "app/help/Help.h"
#include "app/main/Main.h"
#include "app/main/Startup.h"
#include "app/tools/Dcbiastool.h"
#include "app/tools/Matherrmain.h"
#include "app/tools/Options.h"
#include "app/tools/PolyForm.h"
#include "core/Messages.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"

// Sets an environment variable for the lifetime of the guard.
class TEnvGuard {
 public:
  TEnvGuard(const char* name, const QString& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = std::string(old);
    setenv(name, value.toLocal8Bit().constData(), 1);
  }
  ~TEnvGuard() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    homeGuard_.emplace("HOME", home_.path());
    configGuard_.emplace("XDG_CONFIG_HOME", home_.path() + "/.config");
    QDir(home_.path()).mkpath("Documents");
    savedDir_ = QDir::currentPath();

    SetDialogMode(TDialogMode::Record);
    ClearRecordedMessages();
    ClearFileDialogAnswers();
    ClearTerminateRequestForTesting();
    ForceCtrlKeyStateForTesting(false);
    SetMessageSink([](const std::string& t, const std::string& c) { ShowMessageBox(t, c); });

    CreateApplicationWindows();
    f = TopForm;
    f->FormShow();
  }

  void TearDown() override {
    DestroyApplicationWindows();
    ForceCtrlKeyStateForTesting(std::nullopt);
    QDir::setCurrent(savedDir_);
    configGuard_.reset();
    homeGuard_.reset();
  }

  // Types a text into a box and runs a pass, as a user's edit then "Calc".
  void Enter(QLineEdit* box, const QString& text) {
    box->setText(text);
    f->CalcButtonClick(f->CalcButton);
  }

  QStringList MemoLines() const { return f->Memo->toPlainText().split('\n'); }

  FILT_STRUCT& D() { return f->State.Design; }

  TTopForm* f = nullptr;
  QTemporaryDir home_;
  std::optional<TEnvGuard> homeGuard_, configGuard_;
  QString savedDir_;
};
