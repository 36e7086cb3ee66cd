// The batch command line read into its steps: a frequency in Hz moved into
// the kHz box by its decimal point, and the widget application's own options
// taken out before the batch's are read.
#include <gtest/gtest.h>

#include <QStringList>
#include <string>

#include "batch/BatchCommandLine.h"

namespace {

TEST(BatchCommandLine, FrequencyInHertzIsTheKilohertzBoxsTextWithThePointMoved) {
  const struct {
    const char* hz;
    const char* box;  // F0Box's text
  } cases[] = {
      {"2500", "2.5"},  {"2.5k", "2.5"},         {"0.0025M", "2.5"}, {".0025M", "2.5"},
      {"100", "0.1"},   {"1", "0.001"},          {".5", "0.0005"},   {"0.0001", "0.0000001"},
      {"1.2M", "1200"}, {"100M", "100000"},      {"007", "0.007"},   {"10.000k", "10"},
      {"440.", "0.44"}, {"123.456", "0.123456"}, {"0", "0"},         {"0k", "0"},
  };
  for (const auto& c : cases) {
    TBatchRequest request;
    std::string error;
    ASSERT_TRUE(ParseBatchCommandLine({"--f0", c.hz}, request, error)) << c.hz << ": " << error;
    ASSERT_EQ(request.steps.size(), 1u);
    const TBatchStep& step = request.steps[0];
    EXPECT_EQ(step.kind, TBatchStep::DesignText);
    EXPECT_EQ(step.value, static_cast<int>(TDesignBox::F0));
    EXPECT_EQ(step.text, c.box) << c.hz;
  }
  for (const char* bad :
       {"", ".", "k", "2kk", "2 k", "2K", "2m", "+5", "-5", "1e3", "1,5", "1.2.3"}) {
    TBatchRequest request;
    std::string error;
    EXPECT_FALSE(ParseBatchCommandLine({"--bandwidth", bad}, request, error)) << '"' << bad << '"';
  }
}

TEST(BatchCommandLine, WidgetApplicationOptionsAreTakenOut) {
  const struct {
    QStringList args, kept;
  } cases[] = {
      {{"-style", "fusion", "--values", "-"}, {"--values", "-"}},
      {{"--style", "fusion", "a.kv_opamp"}, {"a.kv_opamp"}},
      {{"-style=fusion", "-stylesheet=x.qss", "-stylesheet", "y.qss"}, {}},
      {{"-widgetcount", "--widgetcount", "-qdevel", "--strict"}, {"--strict"}},
      // The batch's own options and design files stay, a value that looks
      // like one included.
      {{"--set", "F0Box=-style", "--check", "StdButton"},
       {"--set", "F0Box=-style", "--check", "StdButton"}},
      {{"-styles", "-stylex=1"}, {"-styles", "-stylex=1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithoutWidgetOptions(c.args), c.kept) << c.args.join(' ').toStdString();
  }
}

}  // namespace
