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

inline std::string quoted(const std::string& text)
{
    std::string json = "\"";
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
    return json + '"';
}

// The node at `index` and all below it: its key, its grade raw and as C++
// writes it, its colour and its children (null for an empty place).
inline std::string nodeJson(const Tree& tree, int index)
{
    if (index < 0) {
        return "null";
    }
    const TreeNode& node = tree.nodes[static_cast<std::size_t>(index)];
    return "{\"key\":" + quoted(node.key) + ",\"grade\":" + quoted(std::string(1, node.grade))
        + ",\"gradeLiteral\":" + quoted(gradeLiteral(node.grade)) + ",\"color\":\""
        + (node.red ? "red" : "black") + "\",\"left\":" + nodeJson(tree, node.left)
        + ",\"right\":" + nodeJson(tree, node.right) + "}";
}

// The tree as {"root": node or null}.
inline std::string treeJson(const Tree& tree)
{
    return "{\"root\":" + nodeJson(tree, tree.root) + "}";
}

// The tree as read from the map, or {"error": why} where it cannot be read:
// a library that lays its nodes out otherwise fails here rather than drawing
// a wrong tree.
inline std::string readJson(const std::string& error, const Tree& tree)
{
    return error.empty() ? treeJson(tree) : "{\"error\":" + quoted(error) + "}";
}

} // namespace treeJson
