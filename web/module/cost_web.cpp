// What a search costs, for the page: explore/cost.cpp's measurement as a
// module of its own, which the page runs in a Web Worker so that a million
// lookups never hold up the page. Each row comes out as the same CSV row as
// map-explore --cost --csv writes natively.
#include "cost.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace {

std::vector<std::string> names;
std::vector<std::size_t> sizes;

} // namespace

// Draws the names for the sizes up to upTo, and says how many sizes there are.
extern "C" EMSCRIPTEN_KEEPALIVE int costStart(int upTo)
{
    const auto last = static_cast<std::size_t>(std::max(upTo, 1));
    sizes = costSizes(last);
    names = costNames(costNamesUsedUpTo(last));
    return static_cast<int>(sizes.size());
}

extern "C" EMSCRIPTEN_KEEPALIVE int costSize(int index)
{
    return static_cast<int>(sizes.at(static_cast<std::size_t>(index)));
}

extern "C" EMSCRIPTEN_KEEPALIVE int costContainerCount()
{
    return static_cast<int>(costContainers.size());
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* costContainer(int index)
{
    return costContainers.at(static_cast<std::size_t>(index)).c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* costHeader()
{
    static const std::string header = costCsvHeader();
    return header.c_str();
}

// The CSV row of one container at the sizes' index-th n, valid until the
// next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* costMeasure(int container, int sizeIndex)
{
    static std::string row;
    row = costCsvRow(measureCost(costContainers.at(static_cast<std::size_t>(container)), names,
        sizes.at(static_cast<std::size_t>(sizeIndex))));
    return row.c_str();
}
