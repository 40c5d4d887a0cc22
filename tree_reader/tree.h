// A plain copy of a roster's red-black tree, read from the map itself
// (tree_reader.h): what the moves of a statement are worked out on, and what
// they are checked against.
#pragma once

#include <string>
#include <vector>

// One node: its entry, its colour and its links, as indexes into
// Tree::nodes (-1 for an empty place, and for the root's parent).
struct TreeNode {
    std::string key;
    char grade = '\0';
    bool red = false;
    int parent = -1;
    int left = -1;
    int right = -1;
};

struct Tree {
    std::vector<TreeNode> nodes;
    int root = -1;
};
