// The red-black tree that a std::map<std::string, char, Compare> really
// holds, copied into a plain Tree. Each standard library keeps its tree its
// own way, so this is the one place that knows them: readTree is written
// once for each library it can read (libstdc++, of g++ and MinGW; libc++, of
// clang and of the web page), and for any other it says that it cannot read
// the tree. The copy is checked as it is made: a library that lays its nodes
// out otherwise fails here rather than giving a wrong tree.
#pragma once

#include "tree.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace treeReading {

// The number of black nodes on every way down from `index` to an empty
// place, or -1 where a red node has a red child or two ways differ.
inline int blackHeight(const Tree& tree, int index, std::string& error)
{
    if (index < 0) {
        return 1;
    }
    const TreeNode& node = tree.nodes[static_cast<std::size_t>(index)];
    const auto isRed = [&tree](int child) {
        return child >= 0 && tree.nodes[static_cast<std::size_t>(child)].red;
    };
    if (node.red && (isRed(node.left) || isRed(node.right))) {
        error = "a red node has a red child";
        return -1;
    }
    const int left = blackHeight(tree, node.left, error);
    const int right = blackHeight(tree, node.right, error);
    if (left < 0 || right < 0) {
        return -1;
    }
    if (left != right) {
        error = "two paths down the tree pass different numbers of black nodes";
        return -1;
    }
    return left + (node.red ? 0 : 1);
}

// Why the tree breaks a rule of red-black trees, or "" if it keeps them all.
inline std::string redBlackError(const Tree& tree)
{
    if (tree.root >= 0 && tree.nodes[static_cast<std::size_t>(tree.root)].red) {
        return "the root is red";
    }
    std::string error;
    blackHeight(tree, tree.root, error);
    return error;
}

// Copies the library's node and all below it into tree, and returns its
// index there (-1 for an empty place). Links says how the library links its
// nodes; the walk stops at the first link that does not point back.
template <class Links>
int copyNode(typename Links::Node node, typename Links::Node parent, int parentIndex, Tree& tree,
    std::vector<const typename Links::Entry*>& inOrder, std::string& error)
{
    if (node == nullptr || !error.empty()) {
        return -1;
    }
    if (Links::parent(node) != parent) {
        error = "a node's parent link does not point to its parent";
        return -1;
    }
    const auto& entry = Links::entry(node);
    const int index = static_cast<int>(tree.nodes.size());
    tree.nodes.push_back({entry.first, entry.second, Links::red(node), parentIndex, -1, -1});
    const int left = copyNode<Links>(Links::left(node), node, index, tree, inOrder, error);
    inOrder.push_back(&entry);
    const int right = copyNode<Links>(Links::right(node), node, index, tree, inOrder, error);
    tree.nodes[static_cast<std::size_t>(index)].left = left;
    tree.nodes[static_cast<std::size_t>(index)].right = right;
    return index;
}

// The tree from its root down, whose in-order walk must be the map's own
// order, entry for entry, and which must keep the red-black rules. Returns
// why it cannot be read, or "".
template <class Links, class Map>
std::string copyTree(
    const Map& map, typename Links::Node root, typename Links::Node aboveRoot, Tree& tree)
{
    tree = Tree{};
    std::vector<const typename Links::Entry*> inOrder;
    std::string error;
    tree.root = copyNode<Links>(root, aboveRoot, -1, tree, inOrder, error);
    if (!error.empty()) {
        return error;
    }
    std::size_t index = 0;
    for (const auto& entry : map) {
        if (index >= inOrder.size() || inOrder[index] != &entry) {
            return "the tree's in-order walk is not the map's own order";
        }
        ++index;
    }
    if (index != inOrder.size()) {
        return "the tree holds more nodes than the map has entries";
    }
    return redBlackError(tree);
}

#if defined(__GLIBCXX__)

// libstdc++: an iterator's node, its links and its colour are public. The
// end's node is the map's header, whose parent link is the root.
template <class Map>
struct Links {
    using Node = const std::_Rb_tree_node_base*;
    using Entry = typename Map::value_type;
    static Node parent(Node node)
    {
        return node->_M_parent;
    }
    static Node left(Node node)
    {
        return node->_M_left;
    }
    static Node right(Node node)
    {
        return node->_M_right;
    }
    static bool red(Node node)
    {
        return node->_M_color == std::_S_red;
    }
    static const Entry& entry(Node node)
    {
        return *static_cast<const std::_Rb_tree_node<Entry>*>(node)->_M_valptr();
    }
};

template <class Map>
std::string readTree(const Map& map, Tree& tree)
{
    const typename Links<Map>::Node header = map.end()._M_node;
    return copyTree<Links<Map>>(map, header->_M_parent, header, tree);
}

#elif defined(_LIBCPP_VERSION)

// libc++ keeps the tree in the map's private member __tree_. C++ lets an
// explicit instantiation of a template name private members, so ReachTree,
// once instantiated for a map type with a pointer to that member
// (`template struct treeReading::ReachTree<Roster, &Roster::__tree_>;`, once
// in each program), defines the friend function that hands the pointer out;
// from there on only the tree's public names are used.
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

template <class Map, class NodePointer>
struct Links {
    using Node = NodePointer;
    using Entry = typename Map::value_type;
    static Node parent(Node node)
    {
        return static_cast<Node>(node->__parent_unsafe());
    }
    static Node left(Node node)
    {
        return static_cast<Node>(node->__left_);
    }
    static Node right(Node node)
    {
        return static_cast<Node>(node->__right_);
    }
    static bool red(Node node)
    {
        return !node->__is_black_;
    }
    static const Entry& entry(Node node)
    {
        return node->__value_.__get_value();
    }
};

template <class Map>
std::string readTree(const Map& map, Tree& tree)
{
    const auto& inside = map.*treeMember(TreeOf<Map>{});
    using Node = decltype(inside.__root());
    // The root's parent is the tree's end node, which holds no entry.
    const Node root = inside.__root();
    const Node aboveRoot = root == nullptr ? nullptr : static_cast<Node>(root->__parent_unsafe());
    return copyTree<Links<Map, Node>>(map, root, aboveRoot, tree);
}

#else

template <class Map>
std::string readTree(const Map& /*map*/, Tree& tree)
{
    tree = Tree{};
    return "this standard library's tree cannot be read";
}

#endif

} // namespace treeReading
