// The section networks built from the stored component values of section i,
// node by node as the circuits are drawn (X, Y internal, P and N the op-amp
// inputs, OUT its output, "0" ground).
#pragma once

#include "NodalAnalysis.h"
#include "core/DesignState.h"

inline void AddGainStage(TNetwork& net, const TPartsArrays& p, int i) {
  net.R("N", "0", p.R3[i]);    // 1e50: open in the follower
  net.R("OUT", "N", p.R4[i]);  // 0: wire in the follower
  net.OpAmp("P", "N", "OUT");
}

inline TNetwork SectionNetwork(int circuit, bool firstOrder, const TPartsArrays& p, int i) {
  TNetwork net;
  switch (circuit) {
    case VCVS_LPF:
      if (firstOrder) {
        net.R("IN", "P", p.R1[i]);
      } else {
        net.R("IN", "X", p.R1[i]);
        net.R("X", "P", p.R2[i]);
        net.C("X", "OUT", p.C2[i]);
      }
      net.C("P", "0", p.C1[i]);
      AddGainStage(net, p, i);
      break;
    case MFB_LPF:
      if (firstOrder) {
        net.R("IN", "N", p.R1[i]);
      } else {
        net.R("IN", "X", p.R1[i]);
        net.C("X", "0", p.C2[i]);
        net.R("X", "N", p.R3[i]);
      }
      net.R(firstOrder ? "N" : "X", "OUT", p.R2[i]);
      net.C("N", "OUT", p.C1[i]);
      net.OpAmp("0", "N", "OUT");
      break;
    case VCVS_HPF:
      if (firstOrder) {
        net.C("IN", "P", p.C2[i]);
      } else {
        net.C("IN", "X", p.C1[i]);
        net.C("X", "P", p.C2[i]);
        net.R("X", "OUT", p.R1[i]);
      }
      net.R("P", "0", p.R2[i]);
      AddGainStage(net, p, i);
      break;
    case MFB_HPF:
      if (firstOrder) {
        net.C("IN", "N", p.C1[i]);
        net.C("N", "OUT", p.C2[i]);
      } else {
        net.C("IN", "X", p.C1[i]);
        net.R("X", "0", p.R1[i]);
        net.C("X", "OUT", p.C2[i]);
        net.C("X", "N", p.C1[i]);  // a second capacitor of the value C1
      }
      net.R("N", "OUT", p.R2[i]);
      net.OpAmp("0", "N", "OUT");
      break;
    case VCVS_BPF:
      net.R("IN", "X", p.R1[i]);
      net.R("X", "OUT", p.R2[i]);
      net.C("X", "P", p.C1[i]);
      net.C("X", "0", p.C1[i]);
      net.R("P", "0", p.R3[i]);
      net.R("OUT", "N", p.R4[i]);
      net.R("N", "0", p.R4[i]);
      net.OpAmp("P", "N", "OUT");
      break;
    case MFB_BPF:
      net.R("IN", "X", p.R1[i]);
      net.R("X", "0", p.R2[i]);
      net.C("X", "OUT", p.C1[i]);
      net.C("X", "N", p.C2[i]);
      net.R("N", "OUT", p.R3[i]);
      net.OpAmp("0", "N", "OUT");
      break;
    case NOTCH:
      net.R("IN", "X", p.R1[i]);
      net.R("X", "P", p.R2[i]);
      net.C("X", "0", 2 * p.C1[i]);  // the listed C2 is only the nearest standard value
      net.C("IN", "Y", p.C1[i]);
      net.C("Y", "P", p.C1[i]);
      net.R("Y", "OUT", p.R3[i]);
      net.OpAmp("P", "OUT", "OUT");  // voltage follower
      break;
    default:
      break;
  }
  return net;
}
