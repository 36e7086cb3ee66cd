// The circuit of a designed cascade as a list of elements: every section's
// resistors, capacitors and op amp, made from the listed parts and wired as the
// section circuits connect them, each section driven by the previous section's
// output. The circuit-true simulation, the SPICE netlist and the noise analysis
// all read this one list, so that they cannot disagree about the circuit.
//
// Markers as they mean on the board: a resistor of 0 ohm is a wire (its two
// nodes become one), a resistor or capacitor above 1e47 is left out (except
// where it marks the first-order variant of a high pass, which is built as its
// own network), a capacitor of 0 F is absent.
#pragma once

#include <string>
#include <vector>

#include "core/DesignState.h"

enum class TElementKind {
  RESISTOR,   // Value in ohm between A and B
  CAPACITOR,  // Value in farad between A and B
  WIRE,       // a 0-ohm part; A == B once the nodes are joined, kept for the listing
  OP_AMP,     // A the non-inverting input, B the inverting input, Out the output
};

struct TCircuitElement {
  TElementKind Kind = TElementKind::RESISTOR;
  const char* Part = "";  // the listing's name: "R1", "C2", "C1b" (a second C1), "U1"
  int Section = 0;
  int A = 0, B = 0, Out = 0;  // node numbers; 0 is ground
  double Value = 0;
};

// Node 0 is ground, node 1 the input (driven by the source); Output is the
// last section's output.
struct TCircuit {
  std::vector<TCircuitElement> Elements;
  int NumNodes = 2;
  int Output = 1;
  int NumOpAmps = 0;
  // Per node: the section it belongs to and its label ("in", "x", "y", "p",
  // "n", "out"); see NodeName.
  std::vector<int> NodeSection;
  std::vector<const char*> NodeLabel;
  std::vector<int> Joined;  // scratch of FinishCircuit
};

constexpr int GROUND_NODE = 0;
constexpr int INPUT_NODE = 1;

// The cascade of numSections sections of circuitType from the parts arrays.
// The notch's capacitor to ground is its listed C2. Reuses the element storage
// of c from one build to the next (worst-case runs).
void BuildCascadeCircuit(int circuitType, const TPartsArrays& parts, int numSections, TCircuit& c);

// The same for one section's values (the worst-case runs perturb a copy).
// Sections must be added in order, the first with in = INPUT_NODE; returns the
// section's output node, which the next section takes as its input (and which
// becomes c.Output).
int AddSectionNetwork(int circuitType, const TComponentSet& w, int section, int in, TCircuit& c);
// Clears c to an empty cascade (ground and input only).
void StartCircuit(TCircuit& c);
// Joins the nodes of the wires and numbers the remaining nodes 0..NumNodes-1;
// ground stays 0 and the input 1. Call once after the last section.
void FinishCircuit(TCircuit& c);

// A node's name in a netlist: "0", "in", "out" for the last output, otherwise
// label and section, "x_0", "out_2".
std::string NodeName(const TCircuit& c, int node);
