// Linked into every test program: each test starts with '.' as the decimal
// separator, whatever locale the suite runs under. A test of ',' text, or of
// the separator the environment's locale gives, sets it itself.
#include <gtest/gtest.h>

#include "core/Formatfunctions.h"

namespace {

class PinPointSeparator : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { SetDecimalSeparatorForTesting('.'); }
};

// The listener list outlives main(); it deletes the listener at exit.
const bool pinned = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new PinPointSeparator);
  return true;
}();

}  // namespace
