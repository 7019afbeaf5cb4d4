// A position question of an order in setup: the value chosen for one place, and where the others go.

#include <gmock/gmock.h>

#include "post/boot/boot_order.h"

namespace {

constexpr uint16_t kOff = 0xFFF0;  // the order's "Disabled"

struct OrderEdit {
  const char* what;
  std::vector<uint16_t> before;
  size_t position;
  uint16_t value;
  std::vector<uint16_t> after;
};

void PrintTo(const OrderEdit& edit, std::ostream* out) { *out << edit.what; }

class OrderEdits : public testing::TestWithParam<OrderEdit> {};

TEST_P(OrderEdits, KeepEachOptionOnceAndTheDisabledOnesLast) {
  std::vector<uint16_t> order = GetParam().before;
  ASSERT_TRUE(MoveOrderEntry(order, GetParam().position, GetParam().value, kOff));
  EXPECT_EQ(order, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrderEdits,
    testing::Values(OrderEdit{"the value it has", {1, 2, kOff}, 1, 2, {1, 2, kOff}},
                    OrderEdit{"disabling moves the rest up", {1, 2, kOff}, 0, kOff, {2, kOff, kOff}},
                    OrderEdit{"an option swaps places with the one there", {1, 2, 3}, 0, 3, {3, 2, 1}},
                    OrderEdit{"a disabled option replaces the one there", {1, 2, kOff}, 0, 3, {3, 2, kOff}},
                    OrderEdit{"a disabled option fills the first free place", {1, 2, kOff}, 2, 3, {1, 2, 3}},
                    OrderEdit{"a listed option moved to a free place", {1, 2, kOff}, 2, 1, {2, 1, kOff}},
                    OrderEdit{
                        "a listed option before the free places", {1, 2, 3, kOff, kOff}, 4, 1, {2, 3, 1, kOff, kOff}}));

TEST(OrderEdit, RefusesAPositionOutsideTheOrder) {
  std::vector<uint16_t> order = {1, 2};
  EXPECT_FALSE(MoveOrderEntry(order, 2, 1, kOff));
  EXPECT_THAT(order, testing::ElementsAre(1, 2));
}

}  // namespace
