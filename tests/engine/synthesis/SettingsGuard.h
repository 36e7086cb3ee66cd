// Tests change the program-wide component settings; this puts them back.
#pragma once

#include "synthesis/ComponentSettings.h"

class ComponentSettingsGuard {
 public:
  ComponentSettingsGuard() : saved_(ComponentSettings()) {}
  ~ComponentSettingsGuard() { ComponentSettings() = saved_; }

  // A component window with the given classes (tolerance fraction and step).
  static void Set(double capTolerance, int capStep, double resTolerance, int resStep) {
    TComponentSettings& cs = ComponentSettings();
    cs.Exists = true;
    cs.CapTolerance = capTolerance;
    cs.CapSeriesStep = capStep;
    cs.ResTolerance = resTolerance;
    cs.ResSeriesStep = resStep;
  }

 private:
  TComponentSettings saved_;
};
