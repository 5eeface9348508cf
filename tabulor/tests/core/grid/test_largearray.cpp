// The grid's large stores: growing past the mapped-memory size, shrinking and growing again must
// keep every value and give fresh room its fill value, never a stale one.
#include "core/grid/largearray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(LargeArray, GrowsShrinksAndRegrowsLikeAVector)
{
    tabulor::LargeArray<std::uint64_t> array;
    std::vector<std::uint64_t> model;
    // Sizes around the 2 MiB boundary (262,144 values) and well past it; fills zero and non-zero.
    const struct Step
    {
        std::size_t size;
        std::uint64_t fill;
    } steps[] = {{10, 0}, {1000, 7}, {200000, 0}, {300000, 0}, {5, 0}, {400000, 0}, {1000000, 9},
                 {100, 0}, {1500000, 0}, {0, 0}, {700000, 0}};
    std::uint64_t next = 1;
    for (const Step& step : steps) {
        array.resize(step.size, step.fill);
        model.resize(step.size, step.fill);
        ASSERT_EQ(array.size(), model.size());
        ASSERT_GE(array.capacity(), array.size());
        for (std::size_t i = 0; i < model.size(); ++i)
            ASSERT_EQ(array[i], model[i]) << "size " << step.size << " index " << i;
        // Scribble over every other value so a shrink leaves stale values behind it.
        for (std::size_t i = 0; i < model.size(); i += 2)
            array[i] = model[i] = next++;
    }
    array.reserve(3000000);
    for (std::size_t i = 0; i < model.size(); ++i)
        ASSERT_EQ(array[i], model[i]) << "after reserve, index " << i;

    tabulor::LargeArray<std::uint64_t> moved(std::move(array));
    EXPECT_EQ(array.size(), 0u);
    ASSERT_EQ(moved.size(), model.size());
    EXPECT_EQ(moved[2], model[2]);
    tabulor::LargeArray<std::uint64_t> other;
    other.assign(3, 5);
    other.swap(moved);
    EXPECT_EQ(moved.size(), 3u);
    EXPECT_EQ(moved[2], 5u);
    EXPECT_EQ(other.size(), model.size());
}

} // namespace
