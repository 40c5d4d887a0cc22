// map-explore's roster and its record of the last search, for the page: the
// tree through the same reader as the lesson's, and the names that the
// comparator noted, as the program keeps them.
#include "explorer.h"
#include "tree_reader.h"

#include <emscripten/emscripten.h>

#include <cstddef>
#include <string>

template struct treeReader::ReachTree<Roster, &Roster::__tree_>;

// The roster's tree as JSON, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rosterTree()
{
    static std::string json;
    json = treeReader::treeJson(roster);
    return json.c_str();
}

// The names the last statement compared, in order, as a JSON array: the
// same list that its "compared with" line shows.
extern "C" EMSCRIPTEN_KEEPALIVE const char* comparedNamesJson()
{
    static std::string json;
    json = "[";
    for (std::size_t i = 0; i < comparedNames.size(); ++i) {
        json += (i == 0 ? "" : ",") + treeReader::quoted(comparedNames[i]);
    }
    json += "]";
    return json.c_str();
}
