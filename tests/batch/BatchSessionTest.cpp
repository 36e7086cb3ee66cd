// A batch session on the engine and the drawing alone: its start-up runs the
// first pass and draws the plot into its picture; a design said in the words
// of filters reaches the record.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

#include "batch/BatchCommandLine.h"
#include "batch/BatchRun.h"
#include "batch/BatchSession.h"
#include "core/Messages.h"

namespace {

class BatchSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    if (const char* old = std::getenv("HOME")) oldHome_ = old;
    setenv("HOME", home_.path().toLocal8Bit().constData(), 1);
    savedDir_ = QDir::currentPath();
    SetMessageSink([this](const std::string& text, const std::string&) { said_ += text; });
  }
  void TearDown() override {
    SetMessageSink({});
    QDir::setCurrent(savedDir_);
    setenv("HOME", oldHome_.c_str(), 1);
  }
  QTemporaryDir home_;
  std::string oldHome_, said_;
  QString savedDir_;
};

TEST_F(BatchSessionTest, StartUpDrawsTheFreshStartDesign) {
  TBatchSession s;
  ASSERT_TRUE(s.StartUp(""));
  EXPECT_EQ(said_, "");
  EXPECT_FALSE(s.Picture.isNull());
  EXPECT_EQ(s.State.Design.NumPoles, 3);
  EXPECT_FALSE(s.MemoLines().empty());
}

TEST_F(BatchSessionTest, WordsOfFiltersReachTheRecord) {
  TBatchRequest request;
  std::string error;
  ASSERT_TRUE(
      ParseBatchCommandLine({"--circuit", "mfb-bandpass", "--family", "chebyshev", "--order", "4",
                             "--f0", "2k", "--bandwidth", "500", "--parts", "standard"},
                            request, error))
      << error;
  TBatchSession s;
  ASSERT_TRUE(s.StartUp(""));
  ASSERT_EQ(RunBatch(request, s), BATCH_OK);
  const FILT_STRUCT& d = s.State.Design;
  EXPECT_EQ(d.CircuitType, MFB_BPF);
  EXPECT_EQ(d.ResponseType, CHEBYSHEV);
  EXPECT_EQ(d.NumPoles, 4);
  EXPECT_EQ(d.F0, 2000.0);
  EXPECT_EQ(d.BandWidth, 500.0);
  EXPECT_EQ(FieldTextUtf8(d.PartsModeName), "StdButton");
  // The option controls follow: a band pass has no Hilbert phase.
  EXPECT_FALSE(s.Controls.HilbertPhaseEnabled);
}

}  // namespace
