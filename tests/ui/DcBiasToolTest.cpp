// The DC bias tool: both calculators, their range corrections and the red and
// yellow warnings of the op-amp bias network.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>
#include <string>

#include "app/tools/Dcbiastool.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"

namespace {

class DcBiasToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDialogMode(TDialogMode::Record);
    ClearRecordedMessages();
    form = std::make_unique<TDCBiasForm>();
  }
  void TearDown() override { EXPECT_TRUE(RecordedMessages().empty()); }

  std::unique_ptr<TDCBiasForm> form;
};

TEST_F(DcBiasToolTest, OpensWithBothOutputsComputedFromTheDefaults) {
  EXPECT_EQ(form->windowTitle(), "DC Bias Tool");
  EXPECT_EQ(form->VoutBox->text(), "1.65");
  EXPECT_EQ(form->RxBox->text(), "1.00E3");
  EXPECT_EQ(form->VoutBox2->text(), "2.642");
  EXPECT_EQ(form->R2Box2->text(), "833.00");
  EXPECT_EQ(form->GainLabel->text(), "AC Gain = 7.6");
  EXPECT_EQ(TextColour(form->GainLabel), QColor(Qt::black));
  EXPECT_TRUE(form->NegResistanceLabel->isHidden());
  EXPECT_TRUE(form->DivByZeroLabel->isHidden());
  // The help lies beyond the first width of the window.
  EXPECT_GE(form->HelpLabel1->x(), form->width());
  EXPECT_GE(form->HelpLabel2->x(), form->width());
  EXPECT_EQ(form->ExpandLabel->text(), "Expand this window for help information -->");
}

struct DividerCase {
  const char* name;
  const char* v1;
  const char* rx;
  const char* vout;
  const char* ry;
  const char* v2;
  void (TDCBiasForm::*button)();
  QLineEdit* TDCBiasForm::*result;
  const char* expected;
};

class DividerTest : public DcBiasToolTest, public ::testing::WithParamInterface<DividerCase> {};

TEST_P(DividerTest, ComputesTheQuantityOfItsButton) {
  const DividerCase& c = GetParam();
  form->V1Box->setText(c.v1);
  form->RxBox->setText(c.rx);
  form->VoutBox->setText(c.vout);
  form->RyBox->setText(c.ry);
  form->V2Box->setText(c.v2);
  (form.get()->*c.button)();
  EXPECT_EQ((form.get()->*c.result)->text().toStdString(), c.expected);
}

const DividerCase kDividerCases[] = {
    {"V1FromHalfWay", "10", "1000", "1.65", "1000", "0", &TDCBiasForm::V1ButtonClick,
     &TDCBiasForm::V1Box, "3.3"},
    {"RxForAThirdUp", "9", "1", "3", "1000", "0", &TDCBiasForm::RxButtonClick, &TDCBiasForm::RxBox,
     "2.00E3"},
    {"RxWithVoutAtV2IsOpen", "3.3", "1000", "1.65", "1000", "1.65", &TDCBiasForm::RxButtonClick,
     &TDCBiasForm::RxBox, "1.00E12"},
    {"VoutOfUnequalPair", "10", "3000", "0", "1000", "2", &TDCBiasForm::VoutButtonClick,
     &TDCBiasForm::VoutBox, "4"},
    {"RyForAQuarter", "4", "3000", "1", "5", "0", &TDCBiasForm::RyButtonClick, &TDCBiasForm::RyBox,
     "1.00E3"},
    {"RyWithVoutAtV1IsOpen", "0", "1000", "0", "1000", "-5", &TDCBiasForm::RyButtonClick,
     &TDCBiasForm::RyBox, "1.00E12"},
    {"V2BelowGround", "5", "1000", "1", "2000", "0", &TDCBiasForm::V2ButtonClick,
     &TDCBiasForm::V2Box, "-7"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DividerTest, ::testing::ValuesIn(kDividerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DcBiasToolTest, DividerOutputAboveV1IsLimitedAndMarkedSilver) {
  form->VoutBox->setText("5");
  form->RxButtonClick();
  EXPECT_DOUBLE_EQ(form->Divider.Vout, 3.2997);  // 0.9999 x 3.3 as written with 4 decimals
  EXPECT_EQ(form->VoutBox->text(), "3.3");
  EXPECT_EQ(BoxColour(form->VoutBox), TBoxColour::Silver);
  EXPECT_EQ(BoxColour(form->V1Box), TBoxColour::Window);
}

// Both far ends of the divider may come close to V1 but not reach it: Vout
// and V2 are read up to 0.9999 x V1, just below the limit as typed, just
// above it as the limit, in silver.
TEST_F(DcBiasToolTest, DividerVoutAndV2StopJustBelowV1) {
  struct Case {
    const char* name;
    QLineEdit* TDCBiasForm::*box;
    double TDividerValues::*value;
    void (TDCBiasForm::*button)();  // one that computes another quantity
    const char* typed;
    double read;
    bool silver;
  };
  const Case cases[] = {
      {"Vout below", &TDCBiasForm::VoutBox, &TDividerValues::Vout, &TDCBiasForm::RxButtonClick,
       "9.9989", 9.9989, false},
      {"Vout above", &TDCBiasForm::VoutBox, &TDividerValues::Vout, &TDCBiasForm::RxButtonClick,
       "9.9991", 9.999, true},
      {"V2 below", &TDCBiasForm::V2Box, &TDividerValues::V2, &TDCBiasForm::RyButtonClick, "9.9989",
       9.9989, false},
      {"V2 above", &TDCBiasForm::V2Box, &TDividerValues::V2, &TDCBiasForm::RyButtonClick, "9.9991",
       9.999, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    form = std::make_unique<TDCBiasForm>();
    form->V1Box->setText("10");
    (form.get()->*k.box)->setText(k.typed);
    (form.get()->*k.button)();
    EXPECT_DOUBLE_EQ(form->Divider.*k.value, k.read);
    EXPECT_EQ(BoxColour(form.get()->*k.box), k.silver ? TBoxColour::Silver : TBoxColour::Window);
    EXPECT_DOUBLE_EQ(form->Divider.V1, 10.0);
  }
}

// Every box of both calculators: a text that is no number reads as the box's
// own default, in silver.
TEST_F(DcBiasToolTest, EachBoxReadsItsOwnDefaultForANonNumber) {
  struct Case {
    const char* name;
    QLineEdit* TDCBiasForm::*box;
    std::function<double(const TDCBiasForm&)> value;
    void (TDCBiasForm::*button)();  // one that computes another quantity
    double defaultValue;
  };
  auto divider = [](double TDividerValues::*v) {
    return [v](const TDCBiasForm& f) { return f.Divider.*v; };
  };
  auto bias = [](double TBiasValues::*v) {
    return [v](const TDCBiasForm& f) { return f.Bias.*v; };
  };
  const Case cases[] = {
      {"V1", &TDCBiasForm::V1Box, divider(&TDividerValues::V1), &TDCBiasForm::VoutButtonClick, 3.3},
      {"Rx", &TDCBiasForm::RxBox, divider(&TDividerValues::Rx), &TDCBiasForm::V1ButtonClick,
       1000.0},
      {"Vout", &TDCBiasForm::VoutBox, divider(&TDividerValues::Vout), &TDCBiasForm::V1ButtonClick,
       0.0},
      {"Ry", &TDCBiasForm::RyBox, divider(&TDividerValues::Ry), &TDCBiasForm::V1ButtonClick,
       1000.0},
      {"V2", &TDCBiasForm::V2Box, divider(&TDividerValues::V2), &TDCBiasForm::V1ButtonClick, 0.0},
      {"V1 2", &TDCBiasForm::V1Box2, bias(&TBiasValues::V1), &TDCBiasForm::VoutButton2Click, 1.0},
      {"Vin 2", &TDCBiasForm::VinBox2, bias(&TBiasValues::Vin), &TDCBiasForm::VoutButton2Click,
       1.0},
      {"R1 2", &TDCBiasForm::R1Box2, bias(&TBiasValues::R1), &TDCBiasForm::VoutButton2Click,
       1000.0},
      {"R2 2", &TDCBiasForm::R2Box2, bias(&TBiasValues::R2), &TDCBiasForm::VoutButton2Click,
       1000.0},
      {"R3 2", &TDCBiasForm::R3Box2, bias(&TBiasValues::R3), &TDCBiasForm::VoutButton2Click,
       1000.0},
      {"Vout 2", &TDCBiasForm::VoutBox2, bias(&TBiasValues::Vout), &TDCBiasForm::V1Button2Click,
       0.0},
      {"V2 2", &TDCBiasForm::V2Box2, bias(&TBiasValues::V2), &TDCBiasForm::VoutButton2Click, 0.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    form = std::make_unique<TDCBiasForm>();
    (form.get()->*k.box)->setText("x");
    (form.get()->*k.button)();
    EXPECT_DOUBLE_EQ(k.value(*form), k.defaultValue);
    EXPECT_EQ(BoxColour(form.get()->*k.box), TBoxColour::Silver);
  }
}

TEST_F(DcBiasToolTest, DividerEntryThatIsNoNumberBecomesTheDefault) {
  form->RyBox->setText("1k");
  form->VoutButtonClick();
  EXPECT_EQ(BoxColour(form->RyBox), TBoxColour::Silver);
  EXPECT_EQ(form->RyBox->text(), "1.00E3");
  EXPECT_EQ(form->VoutBox->text(), "1.65");
  // The next good read restores the window colour.
  form->VoutButtonClick();
  EXPECT_EQ(BoxColour(form->RyBox), TBoxColour::Window);
}

TEST_F(DcBiasToolTest, OpAmpV1RecoversTheSupplyOfTheDefaults) {
  form->V1Box2->setText("0");
  form->V1Button2Click();
  EXPECT_EQ(form->V1Box2->text(), "3.300");
}

TEST_F(DcBiasToolTest, ZeroDenominatorShowsTheTermAndGivesMinusOpen) {
  form->V2Box2->setText("1");
  form->VinBox2->setText("1");
  form->VoutBox2->setText("1");
  form->R1Button2Click();
  EXPECT_FALSE(form->DivByZeroLabel->isHidden());
  EXPECT_EQ(form->DivByZeroLabel->text(),
            "The following term is causing a divide by zero error.\n"
            "R3*V2 - R3*Vin - R2*Vin + R2*Vout");
  EXPECT_DOUBLE_EQ(form->Bias.R1, -1e12);  // the numerator (Vin - V1) R2 R3 is negative
  EXPECT_EQ(form->R1Box2->text(), "-1000000000000.00");
  EXPECT_EQ(form->GainLabel->text(), "Gain Error");
  // The next read hides the report again.
  form->VoutBox2->setText("2");
  form->R1Box2->setText("1000");
  form->V1Button2Click();
  EXPECT_TRUE(form->DivByZeroLabel->isHidden());
}

TEST_F(DcBiasToolTest, NegativeR3TurnsYellowWithGainError) {
  form->VoutBox2->setText("1.0");  // below Vin: R3 would have to push current the wrong way
  form->R3Button2Click();
  EXPECT_LT(form->Bias.R3, 0.0);
  EXPECT_EQ(BoxColour(form->R3Box2), TBoxColour::Yellow);
  EXPECT_EQ(BoxColour(form->R1Box2), TBoxColour::Window);
  EXPECT_EQ(form->GainLabel->text(), "Gain Error");
  EXPECT_EQ(TextColour(form->GainLabel), QColor(Qt::red));
  EXPECT_FALSE(form->NegResistanceLabel->isHidden());
  EXPECT_EQ(form->NegResistanceLabel->text(),
            "The voltage settings are creating zero or negative resistance.");
  // A sound R3 again: the read restores the colour, the gain comes back in black.
  form->R3Box2->setText("3000");
  form->VoutButton2Click();
  EXPECT_EQ(BoxColour(form->R3Box2), TBoxColour::Window);
  EXPECT_EQ(form->GainLabel->text(), "AC Gain = 7.6");
  EXPECT_EQ(TextColour(form->GainLabel), QColor(Qt::black));
  EXPECT_TRUE(form->NegResistanceLabel->isHidden());
}

// Each resistor that comes out below 0.01 ohm turns its own box yellow, and
// only its own; 0.01 ohm itself is still a part. Typed resistors are read
// from 0.01 on, so only a computed one goes below it.
TEST_F(DcBiasToolTest, EachResistorBelowTheHundredthOfAnOhmIsMarkedOnItsOwn) {
  struct Case {
    const char* name;
    const char* v1;
    const char* vin;
    const char* r1;
    const char* r2;
    const char* r3;
    const char* vout;
    void (TDCBiasForm::*button)();
    double TBiasValues::*value;
    QLineEdit* TDCBiasForm::*yellow;  // nullptr: a good network
  };
  const Case cases[] = {
      // (Vin - V1) R2 R3 over a denominator turned positive by a high Vout.
      {"R1 negative", "3.3", "1.65", "1000", "833", "3000", "10", &TDCBiasForm::R1Button2Click,
       &TBiasValues::R1, &TDCBiasForm::R1Box2},
      // (Vin - V2) R1 R3 over a denominator turned negative by a low Vout.
      {"R2 negative", "3.3", "1.65", "1000", "833", "3000", "-5", &TDCBiasForm::R2Button2Click,
       &TBiasValues::R2, &TDCBiasForm::R2Box2},
      {"R3 negative", "3.3", "1.65", "1000", "833", "3000", "1.0", &TDCBiasForm::R3Button2Click,
       &TBiasValues::R3, &TDCBiasForm::R3Box2},
      // R3 = (Vin - Vout) R1 R2 / (R2 V1 - R2 Vin - R1 Vin) = (1 - Vout) x 1000.
      {"R3 just below", "3", "1", "1000", "1000", "3000", "0.999991", &TDCBiasForm::R3Button2Click,
       &TBiasValues::R3, &TDCBiasForm::R3Box2},
      {"R3 just above", "3", "1", "1000", "1000", "3000", "0.999989", &TDCBiasForm::R3Button2Click,
       &TBiasValues::R3, nullptr},
      {"R1 at the edge", "3.3", "1.65", "0.01", "833", "3000", "1.65", &TDCBiasForm::V1Button2Click,
       &TBiasValues::R1, nullptr},
      {"R2 at the edge", "3.3", "1.65", "1000", "0.01", "3000", "1.65",
       &TDCBiasForm::V1Button2Click, &TBiasValues::R2, nullptr},
      {"R3 at the edge", "3.3", "1.65", "1000", "833", "0.01", "1.65", &TDCBiasForm::V1Button2Click,
       &TBiasValues::R3, nullptr},
  };
  QLineEdit* TDCBiasForm::*const resistors[] = {&TDCBiasForm::R1Box2, &TDCBiasForm::R2Box2,
                                                &TDCBiasForm::R3Box2};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    form = std::make_unique<TDCBiasForm>();
    form->V1Box2->setText(k.v1);
    form->VinBox2->setText(k.vin);
    form->R1Box2->setText(k.r1);
    form->R2Box2->setText(k.r2);
    form->R3Box2->setText(k.r3);
    form->VoutBox2->setText(k.vout);
    form->V2Box2->setText("0");
    (form.get()->*k.button)();
    const double r = form->Bias.*k.value;
    if (k.yellow) {
      EXPECT_LT(r, 0.01);
    } else {
      EXPECT_GE(r, 0.01);
      EXPECT_LT(r, 0.012);
    }
    for (QLineEdit* TDCBiasForm::*box : resistors) {
      EXPECT_EQ(BoxColour(form.get()->*box),
                box == k.yellow ? TBoxColour::Yellow : TBoxColour::Window)
          << (form.get()->*box)->objectName().toStdString();
    }
    EXPECT_EQ(form->GainLabel->text().startsWith("AC Gain = "), k.yellow == nullptr)
        << form->GainLabel->text().toStdString();
    EXPECT_EQ(form->NegResistanceLabel->isHidden(), k.yellow == nullptr);
  }
}

TEST_F(DcBiasToolTest, InfiniteR2UsesFourDecadesAboveTheLargerResistor) {
  const QString voutBefore = form->VoutBox2->text();
  form->InfiniteR2Box->click();
  // The click only switches the controls; it computes nothing.
  EXPECT_EQ(form->VoutBox2->text(), voutBefore);
  EXPECT_FALSE(form->R2Box2->isEnabled());
  EXPECT_FALSE(form->R2Button2->isEnabled());
  EXPECT_FALSE(form->V2Box2->isEnabled());
  EXPECT_FALSE(form->V2Button2->isEnabled());

  form->VoutButton2Click();
  EXPECT_DOUBLE_EQ(form->Bias.R2, 30000000.0);
  EXPECT_EQ(form->GainLabel->text(), "AC Gain = 4.0");
  EXPECT_EQ(form->R2Box2->text(), "833.00");

  form->InfiniteR2Box->click();
  EXPECT_TRUE(form->R2Box2->isEnabled());
  EXPECT_TRUE(form->V2Button2->isEnabled());
  form->VoutButton2Click();
  EXPECT_EQ(form->GainLabel->text(), "AC Gain = 7.6");
}

// Two bias networks solved by hand, each node law (V1 - Vin)/R1 + (V2 - Vin)/R2
// + (Vout - Vin)/R3 = 0 holding exactly. Every button, with its own box first
// set to a wrong value, must give back the value of the set.
struct BiasSet {
  const char* name;
  const char* v1;
  const char* vin;
  const char* r1;
  const char* r2;
  const char* r3;
  const char* vout;
  const char* v2;
  const char* gain;
};
const BiasSet kBiasSets[] = {
    // (5 - 2.8)/1k + (0 - 2.8)/1k + (4 - 2.8)/2k = 2.2 - 2.8 + 0.6 = 0 (mA)
    {"GroundedR2", "5.000", "2.800", "1000.00", "1000.00", "2000.00", "4.000", "0.000",
     "AC Gain = 5.0"},
    // (12 - 6.5)/2k + (-3 - 6.5)/3k + (9 - 6.5)/6k = 2.75 - 3.1667 + 0.4167 = 0 (mA)
    {"NegativeV2", "12.000", "6.500", "2000.00", "3000.00", "6000.00", "9.000", "-3.000",
     "AC Gain = 6.0"},
};

TEST_F(DcBiasToolTest, OpAmpButtonsSolveTheNodeByValue) {
  struct Button {
    const char* name;
    void (TDCBiasForm::*click)();
    QLineEdit* TDCBiasForm::*box;
    const char* BiasSet::*value;
    const char* wrong;
  };
  const Button buttons[] = {
      {"V1", &TDCBiasForm::V1Button2Click, &TDCBiasForm::V1Box2, &BiasSet::v1, "7"},
      {"Vin", &TDCBiasForm::VinButton2Click, &TDCBiasForm::VinBox2, &BiasSet::vin, "7"},
      {"R1", &TDCBiasForm::R1Button2Click, &TDCBiasForm::R1Box2, &BiasSet::r1, "7777"},
      {"R2", &TDCBiasForm::R2Button2Click, &TDCBiasForm::R2Box2, &BiasSet::r2, "7777"},
      {"R3", &TDCBiasForm::R3Button2Click, &TDCBiasForm::R3Box2, &BiasSet::r3, "7777"},
      {"Vout", &TDCBiasForm::VoutButton2Click, &TDCBiasForm::VoutBox2, &BiasSet::vout, "7"},
      {"V2", &TDCBiasForm::V2Button2Click, &TDCBiasForm::V2Box2, &BiasSet::v2, "7"},
  };
  for (const BiasSet& set : kBiasSets) {
    for (const Button& b : buttons) {
      SCOPED_TRACE(std::string(set.name) + " " + b.name);
      form->V1Box2->setText(set.v1);
      form->VinBox2->setText(set.vin);
      form->R1Box2->setText(set.r1);
      form->R2Box2->setText(set.r2);
      form->R3Box2->setText(set.r3);
      form->VoutBox2->setText(set.vout);
      form->V2Box2->setText(set.v2);
      (form.get()->*b.box)->setText(b.wrong);
      (form.get()->*b.click)();
      EXPECT_EQ((form.get()->*b.box)->text().toStdString(), set.*b.value);
      EXPECT_EQ(form->GainLabel->text().toStdString(), set.gain);
      EXPECT_TRUE(form->DivByZeroLabel->isHidden());
      EXPECT_TRUE(form->NegResistanceLabel->isHidden());
    }
  }
}

}  // namespace
