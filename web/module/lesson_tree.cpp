// The lesson's roster, for the page: at each pause, its tree through the
// same reader as map-explore's (tree_reader/tree_reader.h), and what changed
// since the pause before, worked out here on the two real trees: the names
// inserted, the grades changed, and a name erased as the record of its
// statement, made and written by map-explore's own functions
// (explore/record.h, explore/record_json.h), with the moves that took the
// tree from before to after, worked out and checked as map-explore does.
#include "literals.h"
#include "record.h"
#include "record_json.h"
#include "roster.h"
#include "search_rule.h"
#include "tree_reader.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

// libc++'s tree is a private member of the map: named once, here.
template struct treeReading::ReachTree<Roster, &Roster::__tree_>;

namespace {

// The tree read at the pause before: an empty map before the first.
Tree previous;

const TreeNode* nodeNamed(const Tree& tree, const std::string& key)
{
    const auto found = std::find_if(tree.nodes.begin(), tree.nodes.end(),
        [&key](const TreeNode& node) { return node.key == key; });
    return found == tree.nodes.end() ? nullptr : &*found;
}

// The one name erased since the pause before, as the record of the
// lesson's `roster.erase(name);` on the two real trees, and true; null and
// false when none was, or when names were also inserted.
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
    StatementRecord record;
    record.statement.action = Action::erase;
    record.statement.name = gone.front();
    record.nameLiteral = nameLiteral(gone.front());
    record.line = "roster.erase(" + record.nameLiteral + ");";
    record.answer = "1";
    record.rule = searchRule(Action::erase);
    record.gradeBefore = gradeLiteral(nodeNamed(previous, gone.front())->grade);
    record.beforeRead = true;
    record.before = previous;
    record.after = now;
    record.size = now.nodes.size();
    record.height = treeHeight(now);
    recordMoves(record, [](const StatementRecord& erase) {
        return eraseMoves(erase.before, erase.statement.name);
    });
    recordInterest(record);
    addRecordJson(json, record);
    return true;
}

// The rule that the search of the lesson's statement followed, as this
// build's library searches, and the library: the lesson inserts and changes
// its grades by the subscript, and removes a name by erase (src/main.cpp).
// `action` is the statement's; blank where none changed the map.
void addRule(std::string& json, Action action)
{
    json += ",\"rule\":";
    addJsonWord(json, searchRuleName(searchRule(action)));
    json += ",\"library\":";
    addJsonWord(json, standardLibrary());
}

} // namespace

// The roster's tree at this pause, and what changed since the pause
// before, as JSON valid until the next call: {"tree", "size", "height",
// "inserted": [names], "changed": [{"key", "was", "now"}], "erase" (the
// erase's record), "rule", "library"}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pauseJson()
{
    static std::string json;
    json.clear();
    Tree now;
    const std::string error = treeReading::readTree(roster, now);
    if (!error.empty()) {
        json += "{\"tree\":";
        addReadTreeJson(json, error, now);
        json += ",\"size\":0,\"height\":0,\"inserted\":[],\"changed\":[],\"erase\":null";
        addRule(json, Action::blank);
        json += '}';
        return json.c_str();
    }
    json += "{\"tree\":";
    addTreeJson(json, now);
    json += ",\"size\":" + std::to_string(now.nodes.size());
    json += ",\"height\":" + std::to_string(treeHeight(now));
    json += ",\"inserted\":[";
    std::size_t count = 0;
    for (const TreeNode& node : now.nodes) {
        if (nodeNamed(previous, node.key) == nullptr) {
            if (count++ != 0) {
                json += ',';
            }
            addJsonString(json, node.key);
        }
    }
    json += "],\"changed\":[";
    bool first = true;
    for (const TreeNode& node : now.nodes) {
        const TreeNode* was = nodeNamed(previous, node.key);
        if (was != nullptr && was->grade != node.grade) {
            json += first ? "{\"key\":" : ",{\"key\":";
            first = false;
            addJsonString(json, node.key);
            json += ",\"was\":";
            addJsonString(json, gradeLiteral(was->grade));
            json += ",\"now\":";
            addJsonString(json, gradeLiteral(node.grade));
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
