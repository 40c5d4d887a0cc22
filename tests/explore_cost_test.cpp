// What a search costs, checked by hand on small containers: what a linear
// search must compare, the bounds that a red-black tree keeps, what the
// allocator was asked for, and the map's height walked on its real nodes.
#include "cost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace {

const std::vector<std::string>& names()
{
    static const std::vector<std::string> drawn = costNames(costNamesUsed(10000));
    return drawn;
}

CostRow row(const std::string& container, std::size_t size)
{
    return measureCost(container, names(), size);
}

class SmallSizes : public testing::TestWithParam<std::size_t> { };

INSTANTIATE_TEST_SUITE_P(Cost, SmallSizes, testing::Values(1, 2, 3, 10, 100, 1000, 10000));

TEST_P(SmallSizes, TheListComparesHalfTheNamesForAHitAndAllForAMiss)
{
    const std::size_t size = GetParam();
    const CostRow list = row("vector", size);
    // Every name is looked up: the kth in the list costs k equalities.
    EXPECT_DOUBLE_EQ(list.hitMean, (static_cast<double>(size) + 1) / 2);
    EXPECT_EQ(list.hitMax, static_cast<long>(size));
    EXPECT_DOUBLE_EQ(list.missMean, static_cast<double>(size));
    EXPECT_EQ(list.missMax, static_cast<long>(size));
    EXPECT_EQ(list.height, -1);
}

TEST_P(SmallSizes, TheMapComparesAtMostItsHeightPlusOne)
{
    const std::size_t size = GetParam();
    const CostRow map = row("map", size);
    const double log2 = std::log2(static_cast<double>(size) + 1);
    EXPECT_GE(map.height, static_cast<int>(std::ceil(log2 - 1e-9)));
    EXPECT_LE(map.height, 2 * log2);
    EXPECT_LE(map.hitMax, map.height + 1);
    EXPECT_LE(map.missMax, map.height + 1);
    EXPECT_GE(map.hitMean, std::log2(static_cast<double>(size)) - 1);
    EXPECT_LE(map.hitMean, 2 * log2 + 1);
}

TEST_P(SmallSizes, TheSortedListHalvesItsRange)
{
    const std::size_t size = GetParam();
    const CostRow sorted = row("sorted_vector", size);
    const auto most = static_cast<long>(std::floor(std::log2(static_cast<double>(size)))) + 1;
    EXPECT_LE(sorted.hitMax, most);
    EXPECT_LE(sorted.missMax, most);
    EXPECT_GE(sorted.hitMean, most - 1);
}

TEST_P(SmallSizes, TheHashTableComparesAboutOneName)
{
    const std::size_t size = GetParam();
    const CostRow table = row("unordered_map", size);
    EXPECT_GE(table.hitMean, 1);
    // A library may search a small table by equality alone.
    constexpr std::size_t hashedFrom = 100;
    if (size >= hashedFrom) {
        EXPECT_LE(table.hitMean, 2);
    }
    EXPECT_EQ(table.height, -1);
}

// One entry: find compares the name with the root, then asks once more
// whether the name found is the one asked for.
TEST(Cost, OneEntryCostsWhatEachSearchDoes)
{
    EXPECT_DOUBLE_EQ(row("map", 1).hitMean, 2);
    EXPECT_EQ(row("map", 1).height, 1);
    EXPECT_DOUBLE_EQ(row("vector", 1).hitMean, 1);
    EXPECT_DOUBLE_EQ(row("sorted_vector", 1).hitMean, 1);
}

// The vectors hold one block of n entries; the map a node per entry: the
// entry beside its colour and three links.
TEST(Cost, TheBytesAreWhatTheContainersAskFor)
{
    EXPECT_DOUBLE_EQ(row("vector", 1000).bytesPerEntry, sizeof(CostEntry));
    EXPECT_DOUBLE_EQ(row("sorted_vector", 1000).bytesPerEntry, sizeof(CostEntry));
    const double node = row("map", 1000).bytesPerEntry;
    EXPECT_GE(node, sizeof(CostMap::value_type) + 3 * sizeof(void*));
#if defined(__GLIBCXX__)
    EXPECT_DOUBLE_EQ(node, sizeof(std::_Rb_tree_node<CostMap::value_type>));
#endif
    EXPECT_EQ(costBytesHeld, 0U) << "every container gave all its memory back";
}

#if defined(__GLIBCXX__)
// The nodes on the longest path, walked on libstdc++'s own links.
int heightBelow(const std::_Rb_tree_node_base* node)
{
    return node == nullptr ? 0
                           : 1 + std::max(heightBelow(node->_M_left), heightBelow(node->_M_right));
}
#endif

TEST(Cost, TheHeightIsTheRealTrees)
{
#if defined(__GLIBCXX__)
    for (const std::size_t size : {1U, 7U, 8U, 100U, 5000U}) {
        CostMap map;
        for (std::size_t i = 0; i < size; ++i) {
            map.emplace(names()[i], 'A');
        }
        std::string error;
        const int height = costMapHeight(map, error);
        EXPECT_EQ(error, "");
        EXPECT_EQ(height, heightBelow(map.end()._M_node->_M_parent)) << size << " entries";
        EXPECT_EQ(row("map", size).height, height) << size << " entries";
    }
#else
    GTEST_SKIP() << "walks libstdc++'s nodes";
#endif
}

TEST(Cost, TheNamesAreTheSameEveryTimeAllDifferentAndOfManyLengths)
{
    const std::vector<std::string> drawn = costNames(2000);
    EXPECT_EQ(drawn, std::vector<std::string>(names().begin(), names().begin() + 2000));
    EXPECT_EQ(std::set<std::string>(drawn.begin(), drawn.end()).size(), drawn.size());
    std::set<std::size_t> lengths;
    for (const std::string& name : drawn) {
        lengths.insert(name.size());
    }
    EXPECT_LE(*lengths.begin(), 8U);
    EXPECT_GE(*lengths.rbegin(), 16U);
    EXPECT_GE(lengths.size(), 10U);
}

TEST(Cost, TheSizesGrowTenfoldUpToTheLast)
{
    EXPECT_EQ(costSizes(1000), (std::vector<std::size_t>{1, 10, 100, 1000}));
    EXPECT_EQ(costSizes(15000), (std::vector<std::size_t>{1, 10, 100, 1000, 10000, 15000}));
    EXPECT_EQ(costNamesUsed(10000), 20000U);
    EXPECT_EQ(costNamesUsed(100000), 101000U);
}

} // namespace
