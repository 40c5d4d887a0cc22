// A move of the red-black tree (explore/moves.h) as JSON, for the page: the
// same in the explorer's record of a statement (explore_web.cpp) and in the
// lesson's changes between two pauses (lesson_tree.cpp).
#pragma once

#include "moves.h"
#include "tree_json.h"

#include <cstddef>
#include <string>

namespace moveJson {

using treeJson::addQuoted;
using treeJson::addTree;

inline const char* kindName(MoveKind kind)
{
    switch (kind) {
    case MoveKind::attach:
        return "attach";
    case MoveKind::recolor:
        return "recolor";
    case MoveKind::rotateLeft:
        return "rotate-left";
    case MoveKind::rotateRight:
        return "rotate-right";
    case MoveKind::unlink:
        return "unlink";
    case MoveKind::replace:
        return "replace";
    }
    return "";
}

inline const char* sideName(Side side)
{
    switch (side) {
    case Side::left:
        return "left";
    case Side::right:
        return "right";
    case Side::root:
        return "root";
    }
    return "";
}

// A word of the move's own as a JSON string, or null where there is none.
inline void addWord(std::string& json, const char* word)
{
    if (word == nullptr) {
        json += "null";
        return;
    }
    json += '"';
    json += word;
    json += '"';
}

// `,"name":`, the start of a field after the first.
inline void addField(std::string& json, const char* name)
{
    json += ",\"";
    json += name;
    json += "\":";
}

// One move, with the tree it left as the program worked it out.
inline void addMove(std::string& json, const Move& move)
{
    const bool attach = move.kind == MoveKind::attach;
    json += "{\"move\":";
    addWord(json, kindName(move.kind));
    addField(json, "at");
    addQuoted(json, move.at);
    addField(json, "text");
    addQuoted(json, moveText(move));
    addField(json, "parent");
    if (attach && !move.parent.empty()) {
        addQuoted(json, move.parent);
    } else {
        json += "null";
    }
    addField(json, "side");
    addWord(json, attach ? sideName(move.side) : nullptr);
    addField(json, "color");
    addWord(json, move.kind != MoveKind::recolor ? nullptr : move.red ? "red" : "black");
    addField(json, "by");
    if (move.kind == MoveKind::replace) {
        addQuoted(json, move.by);
    } else {
        json += "null";
    }
    addField(json, "case");
    addQuoted(json, move.textbookCase);
    json += ",\"names\":{";
    for (std::size_t i = 0; i < move.caseNames.size(); ++i) {
        if (i != 0) {
            json += ',';
        }
        addQuoted(json, move.caseNames[i].first);
        json += ':';
        addQuoted(json, move.caseNames[i].second);
    }
    json += '}';
    addField(json, "says");
    addQuoted(json, move.says);
    addField(json, "tree");
    addTree(json, move.tree);
    json += '}';
}

} // namespace moveJson
