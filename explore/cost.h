// What a search costs: the same names in a std::map, a std::unordered_map,
// an unsorted std::vector and a sorted one, each name looked up, and every
// comparison, equality, hash and byte counted as the containers really ask
// for them. Shared by map-explore --cost and the page's section.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// What the counting pieces below add to: the comparisons (or equalities)
// and the hashes since the last reset, and the bytes that the containers
// hold now.
extern std::size_t costComparisons;
extern std::size_t costHashes;
extern std::size_t costBytesHeld;

// The standard containers take their comparison, hash, equality and
// allocator as types whose objects they call: these four are the smallest
// such types. Each does what the standard one does, and counts once.
struct CountingLess {
    bool operator()(const std::string& left, const std::string& right) const
    {
        ++costComparisons;
        return left < right;
    }
};

struct CountingHash {
    std::size_t operator()(const std::string& name) const
    {
        ++costHashes;
        return std::hash<std::string>{}(name);
    }
};

struct CountingEqual {
    bool operator()(const std::string& left, const std::string& right) const
    {
        ++costComparisons;
        return left == right;
    }
};

// Asks std::allocator for the memory, and notes how much is held: a map
// asks for one node per entry, a vector for one block of them all.
template <class T>
struct CountingAllocator {
    using value_type = T;
    CountingAllocator() = default;
    // A container asks for its nodes with a copy of this allocator made
    // for the node's type: the standard has that copy made implicitly.
    template <class U>
    CountingAllocator(const CountingAllocator<U>& /*other*/) noexcept
    {
    }
    T* allocate(std::size_t count)
    {
        costBytesHeld += count * sizeof(T);
        return std::allocator<T>{}.allocate(count);
    }
    void deallocate(T* place, std::size_t count) noexcept
    {
        costBytesHeld -= count * sizeof(T);
        std::allocator<T>{}.deallocate(place, count);
    }
};
template <class T, class U>
bool operator==(const CountingAllocator<T>& /*left*/, const CountingAllocator<U>& /*right*/)
{
    return true;
}
template <class T, class U>
bool operator!=(const CountingAllocator<T>& /*left*/, const CountingAllocator<U>& /*right*/)
{
    return false;
}

using CostEntry = std::pair<std::string, char>;
using CostMap = std::map<std::string, char, CountingLess,
    CountingAllocator<std::pair<const std::string, char>>>;
using CostHashTable = std::unordered_map<std::string, char, CountingHash, CountingEqual,
    CountingAllocator<std::pair<const std::string, char>>>;
using CostList = std::vector<CostEntry, CountingAllocator<CostEntry>>;

// The containers, in the order they are measured and shown: "map",
// "unordered_map", "vector" (unsorted), "sorted_vector".
extern const std::vector<std::string> costContainers;

// The most names measured.
constexpr std::size_t costMostNames = 1000000;

// The sizes measured up to upTo: 1, 10, 100 and on, each ten times the one
// before, and upTo itself if it is not one of them.
std::vector<std::size_t> costSizes(std::size_t upTo);

// How many names a measurement of n entries uses: the n entries, then the
// missing names looked up (as many, or a sample of 1,000 past 10,000).
std::size_t costNamesUsed(std::size_t n);

// How many names the sizes up to upTo use, the most that one of them does.
std::size_t costNamesUsedUpTo(std::size_t upTo);

// The first count of the generated names, all different (cost.cpp says how
// they are made). A measurement of n takes the first n as its entries and
// the ones after them as the missing names.
std::vector<std::string> costNames(std::size_t count);

// One container at one n. A figure that does not apply is -1.
struct CostRow {
    std::string container;
    std::size_t n = 0;
    double hitMean = 0; // comparisons (or equalities) per lookup of a name held
    long hitMax = 0;
    double missMean = 0; // and of a name that is missing
    long missMax = 0;
    int height = -1; // the map's: the nodes on the longest path from the root
    double bytesPerEntry = 0; // what the container asked its allocator for, over n
    double nsPerLookup = 0; // the time of one lookup, hits and misses alike
};

// Builds `container` of the first n names, looks them up, and the missing
// names after them (names holds at least costNamesUsed(n)). An error, such
// as a tree that cannot be read, throws std::runtime_error.
CostRow measureCost(
    const std::string& container, const std::vector<std::string>& names, std::size_t n);

// The map's height, read from its real tree (tree_reader.h), or -1 with the
// reason in `error`.
int costMapHeight(const CostMap& map, std::string& error);

// The figures as CSV: the header row, then a row for each container and n.
std::string costCsvHeader();
std::string costCsvRow(const CostRow& row);

// The figures as two tables for a terminal, each of 80 columns at most:
// the names compared, then the map's height, the bytes and the time; each
// a heading, then a line a row.
std::string costTableHeading();
std::string costTableLine(const CostRow& row);
std::string costHeldHeading();
std::string costHeldLine(const CostRow& row);

// map-explore --cost: measures each container at each size up to upTo,
// and writes each row to `out` as soon as it is measured, as CSV or in the
// first table (the second follows once every row is measured); `progress`, if not null, is told
// what is being measured.
void writeCost(std::size_t upTo, bool csv, std::ostream& out, std::ostream* progress);
