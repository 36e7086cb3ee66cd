// Any bytes as the contents of a .kv_opamp file, in the engine alone: the
// record check on open, and for a record it accepts what the window reads of
// it before anything else (the texts it puts into the boxes, the proposed
// file name). No window and no file, so a minute covers millions of inputs.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/CircuitTraits.h"
#include "core/DesignState.h"
#include "core/Reference.h"
#include "io/Filesaveread.h"
#include "synthesis/StdValues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // As ReadDesignRecord reads a file: at most one record, the rest zero.
  FILT_STRUCT record;
  std::memset(&record, 0, sizeof record);
  const size_t count = size < sizeof record ? size : sizeof record;
  if (count > 0) std::memcpy(&record, data, count);
  if (!IsDesignCompatible(record, static_cast<int>(count), "Corvella Veltrane")) return 0;

  // An accepted record is whole, and stays accepted (a widened earlier one too).
  FILT_STRUCT again = record;
  if (record.StructSize != FILT_STRUCT_SIZE ||
      !IsDesignCompatible(again, FILT_STRUCT_SIZE, "Corvella Veltrane") ||
      std::memcmp(&again, &record, sizeof record) != 0) {
    __builtin_trap();
  }
  // What every later stage relies on: the tables of its circuit and family,
  // and capacitors that the capacitor entry could have given.
  if (FindCircuit(CircuitOf(record)) == nullptr || FindFamily(FamilyOf(record)) == nullptr) {
    __builtin_trap();
  }
  for (int i = 0; i < MAX_SECTIONS; ++i) {
    for (double c : {record.C1Value[i], record.C2Value[i]}) {
      if (!(c >= MIN_CAPACITOR_VALUE && c <= MAX_CAPACITOR_VALUE)) __builtin_trap();
    }
  }
  const TDesignControlValues v = DesignControlValues(record);
  if (v.NumPolesText.empty() || v.F0Text.empty() || DesignTitle(record).empty()) __builtin_trap();
  return 0;
}
