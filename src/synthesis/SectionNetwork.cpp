#include "synthesis/SectionNetwork.h"

namespace {

int NewNode(TCircuit& c, int section, const char* label) {
  c.NodeSection.push_back(section);
  c.NodeLabel.push_back(label);
  return c.NumNodes++;
}

void Add(TCircuit& c, TElementKind kind, const char* part, int section, int a, int b, int out,
         double value) {
  TCircuitElement e;
  e.Kind = kind;
  e.Part = part;
  e.Section = section;
  e.A = a;
  e.B = b;
  e.Out = out;
  e.Value = value;
  c.Elements.push_back(e);
}

// One section's parts, placed by the rules of the markers.
struct TSectionBuilder {
  TCircuit& c;
  int section;

  void R(const char* part, int a, int b, double ohm) {
    if (ohm > NOT_USED_THRESHOLD) return;  // not used: open
    Add(c, ohm == 0.0 ? TElementKind::WIRE : TElementKind::RESISTOR, part, section, a, b, 0, ohm);
  }
  void C(const char* part, int a, int b, double farad) {
    if (farad > NOT_USED_THRESHOLD || farad == 0.0) return;  // omitted or absent
    Add(c, TElementKind::CAPACITOR, part, section, a, b, 0, farad);
  }
  void OpAmp(int plus, int minus, int out) {
    Add(c, TElementKind::OP_AMP, "U1", section, plus, minus, out, 0.0);
    ++c.NumOpAmps;
  }
  // The non-inverting gain stage of the VCVS low and high pass: N-R3-ground,
  // OUT-R4-N; the follower has R3 not used and R4 a wire.
  void GainStage(const TComponentSet& w, int p, int n, int out) {
    R("R3", n, GROUND_NODE, w.R3);
    R("R4", out, n, w.R4);
    OpAmp(p, n, out);
  }
};

int Find(std::vector<int>& parent, int k) {
  while (parent[k] != k) k = parent[k] = parent[parent[k]];
  return k;
}

}  // namespace

void StartCircuit(TCircuit& c) {
  c.Elements.clear();
  c.NodeSection.assign({0, 0});
  c.NodeLabel.assign({"0", "in"});
  c.NumNodes = 2;
  c.Output = INPUT_NODE;
  c.NumOpAmps = 0;
}

int AddSectionNetwork(int circuitType, const TComponentSet& w, int section, int in, TCircuit& c) {
  TSectionBuilder b{c, section};
  const int G = GROUND_NODE;
  const int out = NewNode(c, section, "out");
  const int p = NewNode(c, section, "p");
  const int n = NewNode(c, section, "n");
  const int x = NewNode(c, section, "x");
  switch (circuitType) {
    case VCVS_LPF:  // Sallen-Key; first order: R2 a wire, C2 not used
      b.R("R1", in, x, w.R1);
      b.R("R2", x, p, w.R2);
      b.C("C1", p, G, w.C1);
      b.C("C2", x, out, w.C2);
      b.GainStage(w, p, n, out);
      break;
    case MFB_LPF:  // first order: R3 a wire, C2 absent
      b.R("R1", in, x, w.R1);
      b.C("C2", x, G, w.C2);
      b.R("R2", x, out, w.R2);
      b.R("R3", x, n, w.R3);
      b.C("C1", n, out, w.C1);
      b.OpAmp(G, n, out);
      break;
    case VCVS_HPF:
      if (w.R1 > NOT_USED_THRESHOLD) {  // first order: C1 and R1 not used
        b.C("C2", in, p, w.C2);
      } else {
        b.C("C1", in, x, w.C1);
        b.C("C2", x, p, w.C2);
        b.R("R1", x, out, w.R1);
      }
      b.R("R2", p, G, w.R2);
      b.GainStage(w, p, n, out);
      break;
    case MFB_HPF:
      if (w.R1 > NOT_USED_THRESHOLD) {  // first order
        b.C("C1", in, n, w.C1);
        b.C("C2", n, out, w.C2);
      } else {
        b.C("C1", in, x, w.C1);
        b.R("R1", x, G, w.R1);
        b.C("C2", x, out, w.C2);
        b.C("C1b", x, n, w.C1);  // a second capacitor of the value C1
      }
      b.R("R2", n, out, w.R2);
      b.OpAmp(G, n, out);
      break;
    case VCVS_BPF:  // two C1 and two R4: stage gain 2
      b.R("R1", in, x, w.R1);
      b.R("R2", x, out, w.R2);
      b.C("C1", x, p, w.C1);
      b.C("C1b", x, G, w.C1);
      b.R("R3", p, G, w.R3);
      b.R("R4", out, n, w.R4);
      b.R("R4b", n, G, w.R4);
      b.OpAmp(p, n, out);
      break;
    case MFB_BPF:
      b.R("R1", in, x, w.R1);
      b.R("R2", x, G, w.R2);
      b.C("C1", x, out, w.C1);
      b.C("C2", x, n, w.C2);
      b.R("R3", n, out, w.R3);
      b.OpAmp(G, n, out);
      break;
    case NOTCH: {  // twin T, its centre leg bootstrapped from the follower
      const int y = NewNode(c, section, "y");
      b.R("R1", in, x, w.R1);
      b.R("R2", x, p, w.R2);
      b.C("C2", x, G, w.C2);  // the listed part, the standard value nearest 2 C1
      b.C("C1", in, y, w.C1);
      b.C("C1b", y, p, w.C1);
      b.R("R3", y, out, w.R3);
      b.OpAmp(p, out, out);
      break;
    }
    default:
      b.R("R1", in, out, 0.0);  // an unknown circuit passes its input on
      break;
  }
  c.Output = out;
  return out;
}

void FinishCircuit(TCircuit& c) {
  std::vector<int>& parent = c.Joined;
  parent.resize(c.NumNodes);
  for (int k = 0; k < c.NumNodes; ++k) parent[k] = k;
  // The smaller number stays the root: ground over everything, the input over
  // the section nodes, a section's output over its inputs and internal nodes.
  for (const TCircuitElement& e : c.Elements) {
    if (e.Kind != TElementKind::WIRE) continue;
    const int ra = Find(parent, e.A), rb = Find(parent, e.B);
    if (ra < rb) parent[rb] = ra;
    if (rb < ra) parent[ra] = rb;
  }
  // Only nodes that some element touches are kept.
  std::vector<int> number(c.NumNodes, -1);
  number[GROUND_NODE] = GROUND_NODE;
  number[Find(parent, INPUT_NODE)] = INPUT_NODE;
  auto touch = [&](int& node) { node = Find(parent, node); };
  for (TCircuitElement& e : c.Elements) {
    touch(e.A), touch(e.B);
    if (e.Kind == TElementKind::OP_AMP) touch(e.Out);
  }
  const int output = Find(parent, c.Output);
  int next = 2;
  std::vector<int> used(c.NumNodes, 0);
  used[output] = 1;
  for (const TCircuitElement& e : c.Elements) {
    used[e.A] = used[e.B] = 1;
    if (e.Kind == TElementKind::OP_AMP) used[e.Out] = 1;
  }
  for (int k = 0; k < c.NumNodes; ++k) {
    if (number[k] < 0 && used[k] && parent[k] == k) number[k] = next++;
  }
  for (TCircuitElement& e : c.Elements) {
    e.A = number[e.A], e.B = number[e.B];
    if (e.Kind == TElementKind::OP_AMP) e.Out = number[e.Out];
  }
  std::vector<int> section(next, 0);
  std::vector<const char*> label(next, "");
  for (int k = 0; k < c.NumNodes; ++k) {
    if (number[k] >= 0 && parent[k] == k) {
      section[number[k]] = c.NodeSection[k];
      label[number[k]] = c.NodeLabel[k];
    }
  }
  label[GROUND_NODE] = "0";
  label[INPUT_NODE] = "in";
  c.Output = number[output];
  c.NodeSection = section;
  c.NodeLabel = label;
  c.NumNodes = next;
}

void BuildCascadeCircuit(int circuitType, const TPartsArrays& parts, int numSections, TCircuit& c) {
  StartCircuit(c);
  int node = INPUT_NODE;
  for (int i = 0; i < numSections; ++i) {
    const TComponentSet w{parts.R1[i], parts.R2[i], parts.R3[i],
                          parts.R4[i], parts.C1[i], parts.C2[i]};
    node = AddSectionNetwork(circuitType, w, i, node, c);
  }
  FinishCircuit(c);
}

std::string NodeName(const TCircuit& c, int node) {
  if (node == GROUND_NODE) return "0";
  if (node == INPUT_NODE) return "in";
  if (node == c.Output) return "out";
  return std::string(c.NodeLabel[node]) + "_" + std::to_string(c.NodeSection[node]);
}
