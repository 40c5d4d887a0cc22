// What a search costs, measured on the real containers: each figure is what
// the containers' own comparison, hash, equality and allocator counted, and
// the map's height is read from its real tree.
#include "cost.h"

#include "tree.h"
#include "tree_reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <unordered_set>

std::size_t costComparisons = 0;
std::size_t costHashes = 0;
std::size_t costBytesHeld = 0;

const std::vector<std::string> costContainers = {"map", "unordered_map", "vector", "sorted_vector"};

#if defined(_LIBCPP_VERSION)
// libc++'s tree is a private member of the map: named once, here.
template struct treeReading::ReachTree<CostMap, &CostMap::__tree_>;
#endif

namespace {

// Up to this n every name is looked up; past it, a sample of this many
// hits and as many misses. A linear search of a million names for each of
// a million names would take hours.
constexpr std::size_t everyNameUpTo = 10000;
constexpr std::size_t sampleSize = 1000;

// The names: a given name, a space and a family name of one to four
// syllables, such as "Ada Kolinmar", 6 to 18 bytes long. Each is drawn by
// a fixed linear congruential generator from a fixed seed, so every run and
// every platform makes the same names in the same order; a name drawn
// twice is skipped.
const std::array<const char*, 32> givenNames
    = {"Ada", "Ben", "Bea", "Kwame", "Lena", "Milo", "Tessa", "Vik", "Zed", "Ines", "Omar", "Yuki",
        "Rosa", "Tom", "Priya", "Jonas", "Mei", "Ana", "Leo", "Sofia", "Ravi", "Nia", "Elias",
        "Hana", "Ivan", "Chloe", "Diego", "Amara", "Felix", "Noor", "Kai", "Greta"};
const std::array<const char*, 24> syllables
    = {"ba", "ko", "lin", "mar", "sen", "do", "ri", "ta", "vel", "no", "ha", "zu", "pe", "gor",
        "mi", "lu", "an", "es", "ot", "ur", "ki", "fa", "wen", "sho"};
// Two or three syllables most often, one or four now and then.
const std::array<int, 8> syllableCounts = {1, 2, 2, 2, 3, 3, 3, 4};

// Knuth's MMIX constants; the high bits are the well-mixed ones.
constexpr std::uint64_t multiplier = 6364136223846793005U;
constexpr std::uint64_t increment = 1442695040888963407U;
constexpr unsigned lowBitsDropped = 33;
constexpr std::uint64_t seed = 2026;

std::size_t nextRandom(std::uint64_t& state)
{
    state = state * multiplier + increment;
    return static_cast<std::size_t>(state >> lowBitsDropped);
}

std::string drawName(std::uint64_t& state)
{
    std::string name = givenNames.at(nextRandom(state) % givenNames.size());
    name += ' ';
    const int count = syllableCounts.at(nextRandom(state) % syllableCounts.size());
    for (int i = 0; i < count; ++i) {
        std::string syllable = syllables.at(nextRandom(state) % syllables.size());
        if (i == 0) {
            syllable.front()
                = static_cast<char>(std::toupper(static_cast<unsigned char>(syllable.front())));
        }
        name += syllable;
    }
    return name;
}

// The positions, in a container's own order, of the names held that are
// looked up: all of them, or 1,000 spread evenly, each in the middle of its
// thousandth.
std::vector<std::size_t> hitPositions(std::size_t n)
{
    std::vector<std::size_t> positions;
    if (n <= everyNameUpTo) {
        for (std::size_t i = 0; i < n; ++i) {
            positions.push_back(i);
        }
        return positions;
    }
    for (std::size_t i = 0; i < sampleSize; ++i) {
        positions.push_back((2 * i + 1) * n / (2 * sampleSize));
    }
    return positions;
}

// The names at those positions as the container holds them: the map and
// the sorted list in name order, the hash table in its buckets' order, the
// list as it was filled.
template <class Container>
std::vector<std::string> namesHeld(const Container& container, std::size_t n)
{
    const std::vector<std::size_t> positions = hitPositions(n);
    std::vector<std::string> names;
    auto next = positions.begin();
    std::size_t index = 0;
    for (const auto& entry : container) {
        if (next == positions.end()) {
            break;
        }
        if (index == *next) {
            names.push_back(entry.first);
            ++next;
        }
        ++index;
    }
    return names;
}

struct Tally {
    std::size_t total = 0;
    std::size_t most = 0;
};

// Looks each name up with find(name), which says whether it found it, and
// adds up the comparisons that each lookup made.
template <class Find>
Tally countLookups(const std::vector<std::string>& names, Find find, bool held)
{
    Tally tally;
    for (const std::string& name : names) {
        costComparisons = 0;
        if (find(name) != held) {
            throw std::runtime_error("the " + std::string(held ? "held" : "missing") + " name \""
                + name + "\" was " + (held ? "not found" : "found"));
        }
        tally.total += costComparisons;
        tally.most = std::max(tally.most, costComparisons);
    }
    return tally;
}

using Clock = std::chrono::steady_clock;
// Below this, a coarse clock (a browser's is coarse on purpose) cannot time
// the lookups: they are timed again, as many times over as that takes.
constexpr Clock::duration shortestTiming = std::chrono::milliseconds(5);

// The time of one lookup, over all the hits and misses, repeated until the
// lookups have taken shortestTiming.
template <class Find>
double nsPerLookup(
    const std::vector<std::string>& hits, const std::vector<std::string>& misses, Find find)
{
    const Clock::time_point start = Clock::now();
    std::size_t lookups = 0;
    std::size_t found = 0;
    Clock::duration spent{};
    do {
        for (const std::string& name : hits) {
            found += find(name) ? 1 : 0;
        }
        for (const std::string& name : misses) {
            found += find(name) ? 1 : 0;
        }
        lookups += hits.size() + misses.size();
        spent = Clock::now() - start;
    } while (spent < shortestTiming);
    // Every hit was found; using the count keeps the lookups from being optimised away.
    if (found != lookups / (hits.size() + misses.size()) * hits.size()) {
        throw std::runtime_error("a lookup gave another answer when timed");
    }
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count())
        / static_cast<double>(lookups);
}

template <class Container, class Find>
CostRow measure(const std::string& name, const Container& container,
    const std::vector<std::string>& names, std::size_t n, std::size_t bytes, Find find)
{
    const std::vector<std::string> hits = namesHeld(container, n);
    const std::vector<std::string> misses(names.begin() + static_cast<std::ptrdiff_t>(n),
        names.begin() + static_cast<std::ptrdiff_t>(costNamesUsed(n)));
    // The lookups counted are timed too, counting and all, where they take
    // long enough: a million linear searches are not made twice.
    const Clock::time_point start = Clock::now();
    const Tally hit = countLookups(hits, find, true);
    const Tally miss = countLookups(misses, find, false);
    const Clock::duration spent = Clock::now() - start;
    CostRow row;
    row.container = name;
    row.n = n;
    row.hitMean = static_cast<double>(hit.total) / static_cast<double>(hits.size());
    row.hitMax = static_cast<long>(hit.most);
    row.missMean = static_cast<double>(miss.total) / static_cast<double>(misses.size());
    row.missMax = static_cast<long>(miss.most);
    row.bytesPerEntry = static_cast<double>(bytes) / static_cast<double>(n);
    const auto lookups = static_cast<double>(hits.size() + misses.size());
    row.nsPerLookup = spent >= shortestTiming
        ? static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count())
            / lookups
        : nsPerLookup(hits, misses, find);
    return row;
}

// The grade stored beside each name: any char will do.
char gradeOf(std::size_t index)
{
    return static_cast<char>('A' + index % 4);
}

int longestPath(const Tree& tree, int index)
{
    if (index < 0) {
        return 0;
    }
    const TreeNode& node = tree.nodes[static_cast<std::size_t>(index)];
    return 1 + std::max(longestPath(tree, node.left), longestPath(tree, node.right));
}

// map.find: down the tree from the root, one comparison a node, and one
// more to tell the name found from the next one up.
CostRow measureMap(const std::vector<std::string>& names, std::size_t n)
{
    const std::size_t before = costBytesHeld;
    CostMap map;
    for (std::size_t i = 0; i < n; ++i) {
        map.emplace(names[i], gradeOf(i));
    }
    CostRow row = measure("map", map, names, n, costBytesHeld - before,
        [&map](const std::string& name) { return map.find(name) != map.end(); });
    std::string error;
    row.height = costMapHeight(map, error);
    if (row.height < 0) {
        throw std::runtime_error("the map's tree cannot be read: " + error);
    }
    return row;
}

// unordered_map.find: one hash, then the equalities in the name's bucket.
CostRow measureHashTable(const std::vector<std::string>& names, std::size_t n)
{
    const std::size_t before = costBytesHeld;
    CostHashTable table;
    for (std::size_t i = 0; i < n; ++i) {
        table.emplace(names[i], gradeOf(i));
    }
    return measure("unordered_map", table, names, n, costBytesHeld - before,
        [&table](const std::string& name) { return table.find(name) != table.end(); });
}

// std::find_if on the list as filled: one equality an entry, from the first.
CostRow measureList(const std::vector<std::string>& names, std::size_t n)
{
    const std::size_t before = costBytesHeld;
    CostList list;
    list.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        list.emplace_back(names[i], gradeOf(i));
    }
    return measure(
        "vector", list, names, n, costBytesHeld - before, [&list](const std::string& name) {
            return std::find_if(list.begin(), list.end(), [&name](const CostEntry& entry) {
                ++costComparisons;
                return entry.first == name;
            }) != list.end();
        });
}

// std::lower_bound on the list sorted by name: halves the range at each
// comparison. The test that the name found is the one asked for is not
// counted: only lower_bound's comparisons are.
CostRow measureSortedList(const std::vector<std::string>& names, std::size_t n)
{
    const std::size_t before = costBytesHeld;
    CostList list;
    list.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        list.emplace_back(names[i], gradeOf(i));
    }
    std::sort(list.begin(), list.end(),
        [](const CostEntry& left, const CostEntry& right) { return left.first < right.first; });
    return measure(
        "sorted_vector", list, names, n, costBytesHeld - before, [&list](const std::string& name) {
            const auto place = std::lower_bound(
                list.begin(), list.end(), name, [](const CostEntry& entry, const std::string& key) {
                    ++costComparisons;
                    return entry.first < key;
                });
            return place != list.end() && place->first == name;
        });
}

// A figure with at most `decimals` decimals, without trailing zeros; ""
// for one that does not apply.
std::string figure(double value, int decimals)
{
    if (value < 0) {
        return "";
    }
    constexpr std::size_t room = 32;
    std::array<char, room> text{};
    std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
    std::string shown = text.data();
    if (shown.find('.') != std::string::npos) {
        shown.erase(shown.find_last_not_of('0') + 1);
        if (shown.back() == '.') {
            shown.pop_back();
        }
    }
    return shown;
}

} // namespace

std::vector<std::size_t> costSizes(std::size_t upTo)
{
    std::vector<std::size_t> sizes;
    constexpr std::size_t tenfold = 10;
    for (std::size_t size = 1; size <= upTo && size <= costMostNames; size *= tenfold) {
        sizes.push_back(size);
    }
    if (upTo <= costMostNames && sizes.back() != upTo) {
        sizes.push_back(upTo);
    }
    return sizes;
}

std::size_t costNamesUsed(std::size_t n)
{
    return n + (n <= everyNameUpTo ? n : sampleSize);
}

std::size_t costNamesUsedUpTo(std::size_t upTo)
{
    std::size_t used = 0;
    for (const std::size_t size : costSizes(upTo)) {
        used = std::max(used, costNamesUsed(size));
    }
    return used;
}

std::vector<std::string> costNames(std::size_t count)
{
    std::vector<std::string> names;
    names.reserve(count);
    std::unordered_set<std::string> drawn;
    drawn.reserve(count);
    std::uint64_t state = seed;
    while (names.size() < count) {
        std::string name = drawName(state);
        if (drawn.insert(name).second) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

CostRow measureCost(
    const std::string& container, const std::vector<std::string>& names, std::size_t n)
{
    if (n == 0 || names.size() < costNamesUsed(n)) {
        throw std::runtime_error("too few names for " + std::to_string(n) + " entries");
    }
    if (container == "map") {
        return measureMap(names, n);
    }
    if (container == "unordered_map") {
        return measureHashTable(names, n);
    }
    if (container == "vector") {
        return measureList(names, n);
    }
    if (container == "sorted_vector") {
        return measureSortedList(names, n);
    }
    throw std::runtime_error("no container named " + container);
}

int costMapHeight(const CostMap& map, std::string& error)
{
    Tree tree;
    error = treeReading::readTree(map, tree);
    return error.empty() ? longestPath(tree, tree.root) : -1;
}

std::string costCsvHeader()
{
    return "container,n,hit_mean,hit_max,miss_mean,miss_max,height,bytes_per_entry,"
           "ns_per_lookup\n";
}

std::string costCsvRow(const CostRow& row)
{
    return row.container + "," + std::to_string(row.n) + "," + figure(row.hitMean, 4) + ","
        + std::to_string(row.hitMax) + "," + figure(row.missMean, 4) + ","
        + std::to_string(row.missMax) + "," + figure(row.height, 0) + ","
        + figure(row.bytesPerEntry, 1) + "," + figure(row.nsPerLookup, 1) + "\n";
}

namespace {

// Each table's columns, by their widths: the containers' names to the left,
// the figures to the right, one space between, so that each line, a million
// names' too, fits 80 columns.
const std::vector<std::size_t> comparedWidths = {13, 9, 9, 8, 10, 9};
const std::vector<std::size_t> heldWidths = {13, 9, 7, 5, 6, 6, 11};

std::string tableLine(const std::vector<std::size_t>& widths, const std::vector<std::string>& cells)
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::string padding(
            widths.at(i) > cells.at(i).size() ? widths.at(i) - cells.at(i).size() : 0, ' ');
        line += i == 0 ? cells.at(i) + padding : " " + padding + cells.at(i);
    }
    return line + "\n";
}

} // namespace

std::string costTableHeading()
{
    return "What a search costs, counted on the real containers.\n\n"
           "Names compared per lookup of a name held (hit) and of a missing one (miss):\n"
           "for unordered_map and vector, the equalities they test.\n\n"
        + tableLine(
            comparedWidths, {"container", "n", "hit mean", "hit max", "miss mean", "miss max"});
}

std::string costTableLine(const CostRow& row)
{
    return tableLine(comparedWidths,
        {row.container, std::to_string(row.n), figure(row.hitMean, 2), std::to_string(row.hitMax),
            figure(row.missMean, 2), std::to_string(row.missMax)});
}

std::string costHeldHeading()
{
    return "\nheight: the map's tree's nodes on its longest path, beside log2(n+1), the\n"
           "least, and the red-black bound 2 log2(n+1). bytes: asked of the allocator per\n"
           "entry. ns: nanoseconds per lookup, hits and misses, on this machine.\n\n"
        + tableLine(heldWidths, {"container", "n", "height", "log2", "bound", "bytes", "ns"});
}

std::string costHeldLine(const CostRow& row)
{
    const bool tree = row.height >= 0;
    const double log2 = std::log2(static_cast<double>(row.n) + 1);
    return tableLine(heldWidths,
        {row.container, std::to_string(row.n), tree ? std::to_string(row.height) : "",
            tree ? figure(log2, 1) : "", tree ? figure(2 * log2, 1) : "",
            figure(row.bytesPerEntry, 1), figure(row.nsPerLookup, 1)});
}

void writeCost(std::size_t upTo, bool csv, std::ostream& out, std::ostream* progress)
{
    // The progress line is written over, then wiped before the row it announced.
    const std::string blank(60, ' ');
    out << (csv ? costCsvHeader() : costTableHeading()) << std::flush;
    const std::vector<std::string> names = costNames(costNamesUsedUpTo(upTo));
    std::string held;
    for (const std::size_t size : costSizes(upTo)) {
        for (const std::string& container : costContainers) {
            if (progress != nullptr) {
                *progress << "\r" << blank << "\rmeasuring " << container << " of " << size
                          << " names..." << std::flush;
            }
            const CostRow row = measureCost(container, names, size);
            if (progress != nullptr) {
                *progress << "\r" << blank << "\r" << std::flush;
            }
            out << (csv ? costCsvRow(row) : costTableLine(row)) << std::flush;
            held += costHeldLine(row);
        }
    }
    // The second table, of the same rows, once all are measured.
    if (!csv) {
        out << costHeldHeading() << held << std::flush;
    }
}
