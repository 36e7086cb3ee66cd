// Random designs through the whole pass, entered as a user could enter them:
// every circuit, family, order, ripple, gamma, gain, capacitor (1 pF to
// 10 uF), F0 and bandwidth the entry allows, with exact, standard and
// worst-case parts. No pass may crash or leave a non-finite value in a curve,
// and every section whose listed parts cannot be built is named beside the
// listing.
#include <QAction>
#include <QLabel>
#include <cmath>
#include <random>

#include "MainWindowFixture.h"
#include "core/Formatfunctions.h"
#include "io/Filesaveread.h"
#include "platform/Controls.h"
#include "synthesis/StdValues.h"

namespace {

// The parts of a section as a builder would judge them from the listing,
// independently of the warning's own rules.
bool SectionCanBeBuilt(const TPartsArrays& p, int s) {
  for (double r : {p.R1[s], p.R2[s], p.R3[s], p.R4[s]}) {
    const bool part = std::isnan(r) || (r != 0 && std::fabs(r) < 1e47);
    if (part && !(r > 0 && r < 1e12)) return false;
  }
  for (double c : {p.C1[s], p.C2[s]}) {
    const bool part = std::isnan(c) || (c != 0 && std::fabs(c) < 1e47);
    if (part && !(c >= 1e-12)) return false;
  }
  return true;
}

QString BoxText(double v, int decimals) {
  QString text = QString::number(v, 'f', decimals);
  return text.replace('.', QChar(DecimalSeparator()));
}

}  // namespace

TEST_F(MainWindowTest, RandomDesignsGiveFiniteCurvesAndNameEverySectionThatCannotBeBuilt) {
  std::mt19937 rng(20261218);
  auto uniform = [&](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
  };
  auto logUniform = [&](double lo, double hi) {
    return std::exp(uniform(std::log(lo), std::log(hi)));
  };
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };

  QAction* const circuits[] = {f->VCVSLowPass,  f->MFBLowPass,  f->VCVSHighPass, f->MFBHighPass,
                               f->VCVSBandPass, f->MFBBandPass, f->VCVSNotch};
  QAction* const families[] = {f->ButterworthMenu, f->ChebyshevMenu, f->PapoulisMenu,
                               f->BesselMenu,      f->GaussMenu,     f->AdjustableMenu};
  QRadioButton* const modes[] = {f->ExactButton, f->StdButton, f->WorstButton};

  // Worst case draws every run; three runs show it as well as a thousand.
  CompSelectForm->WorstCaseMaxBox->setText("3");
  constexpr int DESIGNS = 2000;
  int unbuildable = 0;
  for (int k = 0; k < DESIGNS; ++k) {
    circuits[pick(7)]->trigger();
    families[pick(6)]->trigger();
    SetCheckedQuietly(modes[pick(3)], true);
    f->NumPolesBox->setText(QString::number(1 + pick(20)));  // the entry holds it to the circuit
    f->RippleBox->setText(BoxText(uniform(0, 2), 3));
    f->F0Box->setText(BoxText(logUniform(0.001, 1e5), 3));
    f->BandWidthBox->setText(BoxText(logUniform(0.01, 1e5), 3));
    f->FilterGainBox->setText(BoxText(uniform(-20, 20), 3));
    f->GammaBox->setText(BoxText(uniform(-1, 1), 2));
    for (int i = 0; i < MAX_SECTIONS; ++i) {
      D().C1Value[i] = NearestStdValue(StdKind::Capacitor, logUniform(1e-12, 1e-5));
      D().C2Value[i] = NearestStdValue(StdKind::Capacitor, logUniform(1e-12, 1e-5));
    }
    f->CalcButtonClick(f->CalcButton);
    ClearRecordedMessages();

    const std::string design = "design " + std::to_string(k) + ": " + DesignTitle(D()) + ", F0 " +
                               std::to_string(D().F0) + " Hz, BW " + std::to_string(D().BandWidth) +
                               " Hz";
    const TDesignState& s = f->State;
    for (int i = 0; i < NUM_GRID_POINTS; ++i) {
      ASSERT_TRUE(std::isfinite(s.MagDb[i]) && std::isfinite(s.MagLin[i]) &&
                  std::isfinite(s.Phase[i]) && std::isfinite(s.HilbertPhase[i]) &&
                  std::isfinite(s.GroupDelay[i]))
          << design << ", point " << i;
    }
    const QString warning =
        f->BuildWarningLabel->isHidden() ? QString() : f->BuildWarningLabel->text();
    for (int i = 0; i < D().NumSections; ++i) {
      const bool named = warning.contains(QString("Section %1 cannot be built").arg(i));
      ASSERT_EQ(named, !SectionCanBeBuilt(s.Parts, i)) << design << ", section " << i;
      unbuildable += named ? 1 : 0;
    }
  }
  // The sample reaches the designs that finding the faulty sections is about.
  EXPECT_GT(unbuildable, 0);
}
