// The page's window into a roster: the red-black tree that std::map really
// holds, read from the running program (tree_reader/tree_reader.h, libc++ as
// Emscripten ships it) and handed to the page as JSON. Compiled only into the
// page's modules (lesson_tree.cpp, explore_web.cpp).
#pragma once

#include "literals.h"
#include "tree.h"

#include <cstddef>
#include <string>

namespace treeJson {

// Each piece is added to the end of one string: a record of many trees is
// written in one pass, with no string made for each part of it.

// `text` as a JSON string.
inline void addQuoted(std::string& json, const std::string& text)
{
    json += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            json += "\\u00";
            json += "0123456789abcdef"[(c >> 4) & 0xf];
            json += "0123456789abcdef"[c & 0xf];
        } else {
            json += c;
        }
    }
    json += '"';
}

// The node at `index` and all below it: its key, its grade raw and as C++
// writes it, its colour and its children (null for an empty place).
inline void addNode(std::string& json, const Tree& tree, int index)
{
    if (index < 0) {
        json += "null";
        return;
    }
    const TreeNode& node = tree.nodes[static_cast<std::size_t>(index)];
    json += "{\"key\":";
    addQuoted(json, node.key);
    json += ",\"grade\":";
    addQuoted(json, std::string(1, node.grade));
    json += ",\"gradeLiteral\":";
    addQuoted(json, gradeLiteral(node.grade));
    json += node.red ? ",\"color\":\"red\",\"left\":" : ",\"color\":\"black\",\"left\":";
    addNode(json, tree, node.left);
    json += ",\"right\":";
    addNode(json, tree, node.right);
    json += '}';
}

// The tree as {"root": node or null}.
inline void addTree(std::string& json, const Tree& tree)
{
    json += "{\"root\":";
    addNode(json, tree, tree.root);
    json += '}';
}

// The tree as read from the map, or {"error": why} where it cannot be read:
// a library that lays its nodes out otherwise fails here rather than drawing
// a wrong tree.
inline void addRead(std::string& json, const std::string& error, const Tree& tree)
{
    if (error.empty()) {
        addTree(json, tree);
        return;
    }
    json += "{\"error\":";
    addQuoted(json, error);
    json += '}';
}

// The same pieces as strings of their own, for a caller that joins a few.
inline std::string quoted(const std::string& text)
{
    std::string json;
    addQuoted(json, text);
    return json;
}

inline std::string treeJson(const Tree& tree)
{
    std::string json;
    addTree(json, tree);
    return json;
}

inline std::string readJson(const std::string& error, const Tree& tree)
{
    std::string json;
    addRead(json, error, tree);
    return json;
}

} // namespace treeJson
