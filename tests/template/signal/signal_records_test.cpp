/*
 * Checks that the signal records stay trivially copyable, at compile time, and that a record fired
 * through the bus arrives with its fields intact.
 */
#include "template/signal/signal_records.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "template/signal/signal_bus.h"

namespace {

static_assert(std::is_trivially_copyable_v<OnStartSetProjectileTransform>);
static_assert(std::is_trivially_copyable_v<InputSignalData>);

class Seat {
 public:
  void SetTransform(OnStartSetProjectileTransform s) { received = s; }
  OnStartSetProjectileTransform received;
};

TEST(SignalRecords, CarryTheirFieldsThroughTheBus) {
  SignalBus bus;
  Seat seat;
  bus.Sub<&Seat::SetTransform>(&seat);
  bus.Fire(OnStartSetProjectileTransform{{1, 2, 3}, {0, 0, 1}});
  EXPECT_EQ(seat.received.Position.y, 2.0f);
  EXPECT_EQ(seat.received.Direction.z, 1.0f);
  // Declared without braces, so the three unset flags are false only if the struct has default
  // member initializers.
  InputSignalData input;
  input.IsLeft = true;
  EXPECT_FALSE(input.IsUp || input.IsDown || input.IsRight);
}

}  // namespace
