/*
 * Checks how forge::FreeList hands out and reuses indices: a handle is an index plus the
 * generation its entry had, so an old handle no longer matches once the index has been released.
 */
#include <gtest/gtest.h>

#include <deque>

#include "engine/core/FreeList.h"

namespace {

struct Entry {
    uint32_t generation = 1;
    int value = 0;
};

TEST(FreeList, ReusesIndicesAndOldHandlesReadAsGone) {
    forge::FreeList<Entry> list(1);  // index 0 stays "none"
    const uint32_t a = list.Acquire();
    list[a].value = 7;
    const uint32_t generation = list[a].generation;
    EXPECT_EQ(a, 1u);
    ASSERT_NE(list.Find(a, generation), nullptr);

    list.Release(a);
    EXPECT_EQ(list.Find(a, generation), nullptr) << "a released entry's old handle is null";
    const uint32_t b = list.Acquire();
    EXPECT_EQ(b, a) << "the freed index is handed out again";
    EXPECT_EQ(list[b].value, 0) << "with fresh values";
    EXPECT_NE(list[b].generation, generation);
    EXPECT_EQ(list.LiveCount(), 1u);
}

TEST(FreeList, RetiredEntriesWaitForRecycleAndGenerationsSkipZero) {
    forge::FreeList<Entry, std::deque<Entry>> list;
    const uint32_t a = list.Acquire();
    // The largest value, so the next increment would wrap to 0; Retire has to step over that and
    // land on 1. The entry then stays out of use until Recycle.
    list[a].generation = UINT32_MAX;
    list.Retire(a);
    EXPECT_EQ(list[a].generation, 1u) << "0 is never a live generation";
    EXPECT_NE(list.Acquire(), a) << "a retired index is not reused before it is recycled";
    list.Recycle(a);
    EXPECT_EQ(list.Acquire(), a);
}

}  // namespace
