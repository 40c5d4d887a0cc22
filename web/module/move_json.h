// A move of the red-black tree (explore/moves.h) as JSON, for the page: the
// same in the explorer's record of a statement (explore_web.cpp) and in the
// lesson's changes between two pauses (lesson_tree.cpp).
#pragma once

#include "moves.h"
#include "tree_json.h"

#include <cstddef>
#include <string>

namespace moveJson {

using treeJson::quoted;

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

// One move, with the tree it left as the program worked it out.
inline std::string moveJson(const Move& move)
{
    const bool attach = move.kind == MoveKind::attach;
    std::string json = "{\"move\":\"" + std::string(kindName(move.kind))
        + "\",\"at\":" + quoted(move.at) + ",\"text\":" + quoted(moveText(move));
    json += ",\"parent\":"
        + (attach ? (move.parent.empty() ? "null" : quoted(move.parent)) : "null");
    json += ",\"side\":" + (attach ? "\"" + std::string(sideName(move.side)) + "\"" : "null");
    json += ",\"color\":"
        + std::string(move.kind != MoveKind::recolor ? "null"
                : move.red                           ? "\"red\""
                                                     : "\"black\"");
    json += ",\"by\":" + (move.kind == MoveKind::replace ? quoted(move.by) : "null");
    json += ",\"case\":" + quoted(move.textbookCase) + ",\"names\":{";
    for (std::size_t i = 0; i < move.caseNames.size(); ++i) {
        json += (i == 0 ? "" : ",") + quoted(move.caseNames[i].first) + ":"
            + quoted(move.caseNames[i].second);
    }
    return json + "},\"says\":" + quoted(move.says) + ",\"tree\":" + treeJson::treeJson(move.tree)
        + "}";
}

} // namespace moveJson
