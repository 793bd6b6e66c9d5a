/*
 * Checks that a Ref notices the deletion of its target, even after a new object takes over the
 * slot, and that it converts between base and derived types.
 */
#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
struct Thing : engine::Object {
  int value = 3;
};
struct Derived : Thing {};
}  // namespace

TEST(Ref, ReadsEmptyOnceTheTargetIsDeleted) {
  auto thing = std::make_unique<Thing>();
  engine::Ref<Thing> ref(thing.get());
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->value, 3);
  thing.reset();
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.Get(), nullptr);
}

TEST(Ref, AReusedSlotDoesNotReviveAStaleRef) {
  auto first = std::make_unique<Thing>();
  engine::Ref<Thing> stale(first.get());
  const auto index = first->Id().index;
  first.reset();
  auto second = std::make_unique<Thing>();  // takes the freed slot
  // Confirms that the slot really was reused; without that, the stale check below would prove
  // little.
  EXPECT_EQ(second->Id().index, index);
  EXPECT_FALSE(stale);
  EXPECT_TRUE(engine::Ref<Thing>(second.get()));
}

TEST(Ref, ConvertsToBaseAndCastsBack) {
  Derived d;
  engine::Ref<Derived> derived(&d);
  engine::Ref<Thing> base = derived;
  EXPECT_EQ(base.Get(), &d);
  EXPECT_EQ(engine::RefCast<Derived>(base).Get(), &d);
  engine::Ref<Thing> empty;
  // Casting an empty reference gives another empty one.
  EXPECT_FALSE(engine::RefCast<Derived>(empty));
  EXPECT_TRUE(empty == nullptr);
}
