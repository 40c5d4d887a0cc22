// The lesson's roster, for the page's reader of the tree.
#include "roster.h"
#include "tree_reader.h"

#include <emscripten/emscripten.h>

#include <string>

template struct treeReader::ReachTree<Roster, &Roster::__tree_>;

// The roster's tree as JSON, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rosterTree()
{
    static std::string json;
    json = treeReader::treeJson(roster);
    return json.c_str();
}
