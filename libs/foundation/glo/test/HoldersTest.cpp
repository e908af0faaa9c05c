/*
 * Pins down when holders share, copy or delete what they hold, and that using an empty one throws
 * Assert_t. Node_t counts its deletions in a variable of the test, so the number can be checked
 * after a step. That variable is declared before the holders, because a dying node still writes to
 * it.
 */
#include "glo/CopiedPtr.h"
#include "glo/Exception.h"
#include "glo/Optional.h"
#include "glo/PointerSet.h"
#include "glo/TwoWayLookupTable.h"

#include <gtest/gtest.h>

namespace glo {
namespace {

struct Node_t : RefCounter_t {
    explicit Node_t(int& deletionCount) : deletions(deletionCount) {}
    ~Node_t() override { ++deletions; }

    int& deletions;
    SmartPtr_t<Node_t> next;
};

TEST(SmartPtr, TheLastHolderDeletesTheObjectOnce)
{
    int deletions = 0;
    auto first = MakeSmart<Node_t>(deletions);
    // The raw pointer joins the count kept in the object. Releasing the old reference before
    // taking the new one would drop the count from 1 to 0 and delete the node.
    first = first.Get();
    SmartPtr_t<RefCounter_t> second = first;
    first.Reset();
    EXPECT_EQ(deletions, 0);
    second.Reset();
    EXPECT_EQ(deletions, 1);
}

TEST(SmartPtr, CanBeAssignedFromInsideItsOwnObject)
{
    int deletions = 0;
    auto node = MakeSmart<Node_t>(deletions);
    node->next = MakeSmart<Node_t>(deletions);
    // The source lives inside the node that this assignment deletes, so the pointer must be taken
    // over before the old node is released.
    node = node->next;
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(node->GetRefCount(), 1);
    // A copied node is a new object without holders, so its count starts at 0.
    EXPECT_EQ(Node_t{*node}.GetRefCount(), 0);
}

TEST(AutoPtr, KeepsTheObjectItIsGivenAgain)
{
    int deletions = 0;
    auto owner = MakeAuto<Node_t>(deletions);
    owner.Reset(owner.Get());
    EXPECT_EQ(deletions, 0);
    owner.Reset();
    EXPECT_EQ(deletions, 1);
}

TEST(CopiedPtr, ACopyOwnsACopyAndAnEmptyOneStaysEmpty)
{
    CopiedPtr_t<std::string> owner = std::make_unique<std::string>("cache");
    CopiedPtr_t<std::string> copy = owner;
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), owner.get());
    *owner += "d";
    EXPECT_EQ(*copy, "cache");
    copy = CopiedPtr_t<std::string>{};
    EXPECT_FALSE(copy);
    copy = owner;
    EXPECT_EQ(*copy, "cached");
}

TEST(Holders, AssertWhenUsedEmpty)
{
    EXPECT_THROW(
        SmartPtr_t<Node_t> {} -> GetRefCount(), Assert_t);
    EXPECT_THROW(*AutoPtr_t<int>{}, Assert_t);
    EXPECT_THROW(Optional_t<int>{}.Get(), Assert_t);
    EXPECT_THROW(PointerLessThanPredicate_t{}(AutoPtr_t<int>{}, MakeAuto<int>(1)), Assert_t);
}

TEST(Optional, EqualityIsStrictAndMatchingIsLenient)
{
    const Optional_t<int> absent;
    const Optional_t<int> one = 1;
    EXPECT_FALSE(absent == one);
    EXPECT_TRUE(absent < one);
    EXPECT_TRUE(absent.Matches(one) && one.Matches(absent) && one.Matches(1));
    EXPECT_FALSE(one.Matches(2));
}

TEST(TwoWayLookupTable, FindsBothWaysAndRefusesDuplicates)
{
    using Table_t = TwoWayLookupTable_t<int, std::string>;
    const Table_t table{{1, "one"}, {2, "two"}};
    EXPECT_EQ(table.GetB(2), "two");
    EXPECT_EQ(table.GetA("one"), 1);
    EXPECT_EQ(table.FindByA(3), table.end());
    EXPECT_THROW(table.GetA("three"), Assert_t);
    // The repeated "one" would leave GetA without a single answer. The extra parentheses keep the
    // commas from splitting the macro's arguments.
    EXPECT_THROW((Table_t{{1, "one"}, {2, "one"}}), Assert_t);
}

} // namespace
} // namespace glo
