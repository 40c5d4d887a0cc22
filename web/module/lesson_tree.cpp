// The lesson's roster, for the page: its tree through the same reader as
// map-explore's (tree_reader/tree_reader.h).
#include "roster.h"
#include "tree_json.h"
#include "tree_reader.h"

#include <emscripten/emscripten.h>

#include <string>

// libc++'s tree is a private member of the map: named once, here.
template struct treeReading::ReachTree<Roster, &Roster::__tree_>;

// The roster's tree as JSON, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rosterTree()
{
    static std::string json;
    Tree tree;
    const std::string error = treeReading::readTree(roster, tree);
    json.clear();
    treeJson::addRead(json, error, tree);
    return json.c_str();
}
