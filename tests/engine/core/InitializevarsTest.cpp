/*
 * Checks what a new design state contains and how its curve buffers are allocated, filled and
 * freed. The fixture spoils the fields, applies the defaults and collects messages in a list; the
 * tests then read the record by byte offset, look at the state or allocate the buffers themselves.
 * The allocation limit and the message sink live outside the state, so TearDown resets both after
 * it has freed the buffers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/DesignState.h"
#include "core/Initializevars.h"
#include "core/Messages.h"

namespace {

// Reads by byte offset and not by member name, so a field that has moved within the record is
// noticed. memcpy works at any alignment; the caller must keep the offset plus the size inside the
// record.
template <class T>
T ReadAt(const FILT_STRUCT& rec, size_t offset) {
  T v;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(&rec) + offset, sizeof v);
  return v;
}

// A freshly started state: defaults in place, buffers allocated, messages recorded.
class FreshStart : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageSink(
        [this](const std::string& text, const std::string&) { messages.push_back(text); });
    // Garbage where the defaults must land, so that a missed field shows.
    std::memset(&state->Design, 0xA5, sizeof state->Design);
    state->SweepType = 0;
    // 7.0 is none of the three expected defaults (10, 1 and -30), so a forgotten assignment shows.
    state->PlotTopDb = state->PlotTopGd = state->GdPhaseThresholdDb = 7.0;
    state->ArrowTarget = ARROW_NONE;
    InitDesignDefaults(*state);
  }
  void TearDown() override {
    FreeDesignBuffers(*state);
    SetBufferAllocationLimitForTesting(-1);
    // The sink's lambda holds a pointer to this fixture and must be gone before the fixture is
    // destroyed.
    SetMessageSink(nullptr);
  }
  std::unique_ptr<TDesignState> state = std::make_unique<TDesignState>();
  std::vector<std::string> messages;
};

TEST_F(FreshStart, RecordBytesCarryTheDefaults) {
  const FILT_STRUCT& d = state->Design;
  EXPECT_EQ(ReadAt<int32_t>(d, 148), 5);  // ResponseType: Adjustable Gauss
  EXPECT_EQ(ReadAt<int32_t>(d, 152), 0);  // CircuitType: VCVS low pass
  EXPECT_EQ(ReadAt<int32_t>(d, 128), 0);  // Reserved1
  EXPECT_EQ(ReadAt<int32_t>(d, 132), 0);  // Reserved2
  for (int i = 0; i < MAX_SECTIONS; ++i) {
    // The doubles lie 8 bytes apart, so C1 of section 1 is at offset 232 and its C2 at 392.
    EXPECT_EQ(ReadAt<double>(d, 224 + 8 * i), 1e-10) << "C1 of section " << i;
    EXPECT_EQ(ReadAt<double>(d, 384 + 8 * i), 1e-9) << "C2 of section " << i;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(&d);
  // ASSERT stops at the first wrong byte instead of reporting up to 1076 of them.
  for (size_t i = 936; i < 2012; ++i) ASSERT_EQ(bytes[i], 0) << "reserved byte " << i;
}

TEST_F(FreshStart, StateFieldsCarryTheDefaults) {
  EXPECT_EQ(state->SweepType, SWEEP_ONE_DECADE);
  EXPECT_EQ(state->PlotTopDb, 10.0);
  EXPECT_EQ(state->PlotTopGd, 1.0);
  EXPECT_EQ(state->GdPhaseThresholdDb, -30.0);
  EXPECT_EQ(state->ArrowTarget, ARROW_SECTION);
  EXPECT_EQ(state->OhmSign, "\xCE\xA9");
  EXPECT_EQ(state->PiSign, "\xCF\x80");
  EXPECT_EQ(state->SmallOmega, "\xCF\x89");
  // SetUp spoils only Design, so this also shows that applying the defaults writes nothing into
  // RefDesign.
  const auto* ref = reinterpret_cast<const unsigned char*>(&state->RefDesign);
  for (size_t i = 0; i < sizeof state->RefDesign; ++i)
    ASSERT_EQ(ref[i], 0) << "RefDesign is all zero until the first Set Ref";
}

TEST_F(FreshStart, BuffersAllocateWithZeroResponse) {
  EXPECT_FALSE(DesignBuffersReady(*state));
  EXPECT_TRUE(AllocateDesignBuffers(*state));
  EXPECT_TRUE(DesignBuffersReady(*state));
  EXPECT_TRUE(messages.empty());
  for (int i = 0; i < CURVE_BUFFER_SIZE; ++i) {
    ASSERT_EQ(state->Response[i], Complex(0.0, 0.0)) << i;
    ASSERT_EQ(state->RefResponse[i], Complex(0.0, 0.0)) << i;
  }
  double* freq = state->Freq;
  freq[CURVE_BUFFER_SIZE - 1] = 1.0;  // the whole room is usable
  // Allocating again must not replace the buffers, or the curves in them would be lost.
  EXPECT_TRUE(AllocateDesignBuffers(*state));
  EXPECT_EQ(state->Freq, freq) << "a second call keeps the buffers";
  // Freeing must set the pointers to null, because TearDown frees the same state a second time.
  FreeDesignBuffers(*state);
  EXPECT_EQ(state->Freq, nullptr);
  EXPECT_EQ(state->RefMagLin, nullptr);
}

// Nothing computes the pulse until it is plotted, and the curves export reads
// every buffer: none may carry what the heap held before.
TEST_F(FreshStart, BuffersCarryNoHeapLeftovers) {
  // Leave garbage in the heap where the buffers are likely to land.
  for (int round = 0; round < 4; ++round) {
    // The blocks go back to the heap at the end of each round with 12345.0 still in them. Reuse is
    // likely but not certain, so this test can miss a fault but cannot raise a false one.
    std::vector<std::unique_ptr<double[]>> junk;
    for (int b = 0; b < 16; ++b) {
      junk.emplace_back(new double[CURVE_BUFFER_SIZE]);
      std::fill(junk.back().get(), junk.back().get() + CURVE_BUFFER_SIZE, 12345.0);
    }
  }
  ASSERT_TRUE(AllocateDesignBuffers(*state));
  const double* zeroed[] = {state->Freq,          state->MagDb,        state->RefMagDb,
                            state->Phase,         state->RefPhase,     state->GroupDelay,
                            state->RefGroupDelay, state->HilbertPhase, state->RefHilbertPhase,
                            state->MagLin,        state->RefMagLin};
  for (const double* b : zeroed) {
    for (int i = 0; i < CURVE_BUFFER_SIZE; ++i) ASSERT_EQ(b[i], 0.0) << i;
  }
  // The pulse buffers start with the NOT_PLOTTED mark, so they are checked apart from the ones
  // that start at zero.
  for (int i = 0; i < CURVE_BUFFER_SIZE; ++i) {
    ASSERT_EQ(state->Pulse[i], NOT_PLOTTED) << i;
    ASSERT_EQ(state->RefPulse[i], NOT_PLOTTED) << i;
  }
}

TEST_F(FreshStart, FailedAllocationsAreReportedOnce) {
  // The fourth allocation and those after it fail. The three buffers already obtained stay with
  // the state, which counts as not ready, and TearDown frees them.
  SetBufferAllocationLimitForTesting(3);  // Freq, MagDb and RefMagDb succeed
  EXPECT_FALSE(AllocateDesignBuffers(*state));
  EXPECT_NE(state->Freq, nullptr);
  EXPECT_NE(state->RefMagDb, nullptr);
  EXPECT_EQ(state->Phase, nullptr);
  EXPECT_EQ(state->Response, nullptr);
  EXPECT_EQ(state->RefMagLin, nullptr);
  EXPECT_FALSE(DesignBuffersReady(*state));
  // Several buffers fail here, but the user gets a single message.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Memory not Allocated in Main Init");
}

}  // namespace
