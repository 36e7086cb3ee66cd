// The manufacturing assumptions of the component selection window that the
// engine reads at every pass: tolerance classes and the series they select,
// and the noise figures of the parts.
#pragma once

struct TComponentSettings {
  bool Exists = false;        // set once the component selection window is created
  double CapTolerance = 0.1;  // fraction, 0.01 .. 0.2
  double ResTolerance = 0.01;
  int CapSeriesStep = 8;  // index step into the standard-value table
  int ResSeriesStep = 1;
  // "Choose Standard Values Together": standard resistors picked per section as
  // a set (off: each rounded on its own).
  bool JointStdValues = false;
  // With JointStdValues: the user lets the sets move C1 as well (C2 always
  // takes part where the circuit has one of its own).
  bool JointStdValuesC1 = false;
  // The IEC 60063 series for the 2 % and 1 % classes: E48 and E96 instead of
  // the E24 values with the points between them; E192Resistors (read only
  // with IecSeries) takes E192 for 1 % resistors. The tolerances stay.
  bool IecSeries = false;
  bool E192Resistors = false;
  // Noise of the op amps (white densities and their 1/f corners) and the
  // temperature of the resistors' thermal noise.
  double NoiseEn = 10e-9;      // V/sqrt(Hz)
  double NoiseIn = 1e-12;      // A/sqrt(Hz)
  double NoiseEnCorner = 0.0;  // Hz, 0: white
  double NoiseInCorner = 0.0;
  double NoiseTempC = 25.0;
};

// Program-wide record; the component selection window fills it in
// ComponentChange at the start of every calculation pass.
TComponentSettings& ComponentSettings();
