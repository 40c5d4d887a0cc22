// The lesson's roster, for the page: at each pause, its tree through the
// same reader as map-explore's (tree_reader/tree_reader.h), and what changed
// since the pause before, worked out here on the two real trees: the names
// inserted, the grades changed, and a name erased with the moves that took
// the tree from before to after, worked out and checked as map-explore does
// (explore/moves.h).
#include "literals.h"
#include "move_json.h"
#include "moves.h"
#include "roster.h"
#include "search_rule.h"
#include "tree_json.h"
#include "tree_reader.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

// libc++'s tree is a private member of the map: named once, here.
template struct treeReading::ReachTree<Roster, &Roster::__tree_>;

using treeJson::addQuoted;

namespace {

// The tree read at the pause before: an empty map before the first.
Tree previous;

const TreeNode* nodeNamed(const Tree& tree, const std::string& key)
{
    const auto found = std::find_if(tree.nodes.begin(), tree.nodes.end(),
        [&key](const TreeNode& node) { return node.key == key; });
    return found == tree.nodes.end() ? nullptr : &*found;
}

int height(const Tree& tree, int index)
{
    if (index < 0) {
        return 0;
    }
    const TreeNode& node = tree.nodes[static_cast<std::size_t>(index)];
    return 1 + std::max(height(tree, node.left), height(tree, node.right));
}

// The node now in the erased node's place, as map-explore's record names it.
std::string interestJson(const Tree& before, const std::string& erased)
{
    bool leaf = false;
    const std::string heir = heirOf(before, erased, leaf);
    if (heir.empty()) {
        return "null";
    }
    std::string json = "{\"key\":";
    addQuoted(json, heir);
    return json + ",\"role\":\"" + (leaf ? "parent" : "heir") + "\"}";
}

// The one name erased since the pause before, with its moves (checked
// against the map's own tree, or why they are not shown), as the caption
// tells it, and true; null and false when none was, or when names were
// also inserted.
bool addErase(std::string& json, const Tree& now, std::size_t inserted)
{
    std::vector<std::string> gone;
    for (const TreeNode& node : previous.nodes) {
        if (nodeNamed(now, node.key) == nullptr) {
            gone.push_back(node.key);
        }
    }
    if (gone.size() != 1 || inserted != 0) {
        json += "null";
        return false;
    }
    const std::vector<Move> moves = eraseMoves(previous, gone.front());
    const bool checked = !moves.empty() && movesGive(moves, now);
    json += "{\"name\":";
    addQuoted(json, gone.front());
    json += ",\"before\":";
    treeJson::addTree(json, previous);
    json += ",\"moves\":[";
    for (std::size_t i = 0; checked && i < moves.size(); ++i) {
        if (i != 0) {
            json += ',';
        }
        moveJson::addMove(json, moves[i]);
    }
    json += "],\"unchecked\":";
    addQuoted(json,
        checked ? ""
                : "worked out from the tree before, they do not give the map's own tree after");
    json += ",\"interest\":" + interestJson(previous, gone.front()) + "}";
    return true;
}

// The rule that the search of the lesson's statement followed, as this
// build's library searches, and the library: the lesson inserts and changes
// its grades by the subscript, and removes a name by erase (src/main.cpp).
// `action` is the statement's; blank where none changed the map.
void addRule(std::string& json, Action action)
{
    const char* const rule = searchRuleName(searchRule(action));
    json += ",\"rule\":";
    json += rule == nullptr ? std::string("null") : treeJson::quoted(rule);
    const char* const library = standardLibrary();
    json += ",\"library\":";
    json += library == nullptr ? std::string("null") : treeJson::quoted(library);
}

} // namespace

// The roster's tree at this pause, and what changed since the pause
// before, as JSON valid until the next call: {"tree", "size", "height",
// "inserted": [names], "changed": [{"key", "was", "now"}], "erase", "rule",
// "library"}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pauseJson()
{
    static std::string json;
    json.clear();
    Tree now;
    const std::string error = treeReading::readTree(roster, now);
    if (!error.empty()) {
        json += "{\"tree\":";
        treeJson::addRead(json, error, now);
        json += ",\"size\":0,\"height\":0,\"inserted\":[],\"changed\":[],\"erase\":null";
        addRule(json, Action::blank);
        json += '}';
        return json.c_str();
    }
    json += "{\"tree\":";
    treeJson::addTree(json, now);
    json += ",\"size\":" + std::to_string(now.nodes.size());
    json += ",\"height\":" + std::to_string(height(now, now.root));
    json += ",\"inserted\":[";
    std::size_t count = 0;
    for (const TreeNode& node : now.nodes) {
        if (nodeNamed(previous, node.key) == nullptr) {
            if (count++ != 0) {
                json += ',';
            }
            addQuoted(json, node.key);
        }
    }
    json += "],\"changed\":[";
    bool first = true;
    for (const TreeNode& node : now.nodes) {
        const TreeNode* was = nodeNamed(previous, node.key);
        if (was != nullptr && was->grade != node.grade) {
            json += first ? "{\"key\":" : ",{\"key\":";
            first = false;
            addQuoted(json, node.key);
            json += ",\"was\":";
            addQuoted(json, gradeLiteral(was->grade));
            json += ",\"now\":";
            addQuoted(json, gradeLiteral(node.grade));
            json += '}';
        }
    }
    json += "],\"erase\":";
    const bool erased = addErase(json, now, count);
    addRule(json,
        erased                     ? Action::erase
            : count != 0 || !first ? Action::subscriptAssign
                                   : Action::blank);
    json += '}';
    previous = now;
    return json.c_str();
}
