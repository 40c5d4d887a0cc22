// The page's window into a roster: the red-black tree that std::map really
// holds, read from the running program (libc++, as Emscripten ships it) and
// handed to the page as JSON. One reader for any map type, whatever its
// comparator: each program's module names its own map once
// (lesson_tree.cpp, explore_web.cpp). Compiled only into the page's modules.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace treeReader {

// The map keeps its tree in a private member. C++ lets an explicit
// instantiation of a template name private members, so ReachTree, once
// instantiated for a map type with a pointer to that member, defines the
// friend function that hands the pointer out; from there on only public
// names are used.
template <class Map>
struct TreeOf {
    friend auto treeMember(TreeOf);
};
template <class Map, auto Member>
struct ReachTree {
    friend auto treeMember(TreeOf<Map>)
    {
        return Member;
    }
};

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

// Checks the red-black rules below node and writes it as JSON; returns the
// black height, or -1 (with the reason in error) where a rule is broken.
template <class Node>
int walk(Node node, Node parent, std::vector<Node>& inOrder, std::string& json, std::string& error)
{
    if (node == nullptr) {
        json += "null";
        return 1;
    }
    if (node->__parent_unsafe() != parent) {
        error = "a node's parent link does not point to its parent";
        return -1;
    }
    const auto& entry = node->__value_.__get_value();
    const auto left = static_cast<Node>(node->__left_);
    const auto right = static_cast<Node>(node->__right_);
    if (!node->__is_black_
        && ((left != nullptr && !left->__is_black_) || (right != nullptr && !right->__is_black_))) {
        error = "a red node has a red child";
        return -1;
    }
    json += "{\"key\":" + quoted(entry.first) + ",\"grade\":" + quoted(std::string(1, entry.second))
        + ",\"color\":\"" + (node->__is_black_ ? "black" : "red") + "\",\"left\":";
    const int leftHeight = walk(left, node, inOrder, json, error);
    inOrder.push_back(node);
    json += ",\"right\":";
    const int rightHeight = walk(right, node, inOrder, json, error);
    json += "}";
    if (leftHeight < 0 || rightHeight < 0) {
        return -1;
    }
    if (leftHeight != rightHeight) {
        error = "two paths down the tree pass different numbers of black nodes";
        return -1;
    }
    return leftHeight + (node->__is_black_ ? 1 : 0);
}

// The tree as {"root": node or null} with each node's key, grade, colour and
// children, or {"error": why} if it breaks a rule of red-black trees or its
// in-order walk is not the map's own order: a library that lays its nodes
// out otherwise fails here rather than drawing a wrong tree.
template <class Map>
std::string treeJson(const Map& map)
{
    const auto& tree = map.*treeMember(TreeOf<Map>{});
    using Node = decltype(tree.__root());
    const Node root = tree.__root();
    std::vector<Node> inOrder;
    std::string nodes;
    std::string error;
    if (root != nullptr && !root->__is_black_) {
        error = "the root is red";
    } else if (walk(root, static_cast<Node>(root == nullptr ? nullptr : root->__parent_unsafe()),
                   inOrder, nodes, error)
        >= 0) {
        std::size_t index = 0;
        for (const auto& entry : map) {
            if (index >= inOrder.size() || &inOrder[index]->__value_.__get_value() != &entry) {
                error = "the tree's in-order walk is not the map's own order";
                break;
            }
            ++index;
        }
        if (error.empty() && index != inOrder.size()) {
            error = "the tree holds more nodes than the map has entries";
        }
    }
    return error.empty() ? "{\"root\":" + nodes + "}" : "{\"error\":" + quoted(error) + "}";
}

} // namespace treeReader
