// The red-black tree that libstdc++ builds for the lesson's steps, read
// through the iterator's node (whose links and colour are public), against
// the same table of trees that the web page must draw from libc++.
#include "roster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Node = const std::_Rb_tree_node_base*;

std::string nodeLine(Node node)
{
    const auto& entry
        = *static_cast<const std::_Rb_tree_node<Roster::value_type>*>(node)->_M_valptr();
    const Node parent = node->_M_parent;
    std::string line = entry.first + " | " + entry.second + " | "
        + (node->_M_color == std::_S_red ? "red" : "black") + " | ";
    // The root's parent is the map's header, which holds no entry.
    if (parent == roster.end()._M_node) {
        return line + "| root";
    }
    const auto& parentEntry
        = *static_cast<const std::_Rb_tree_node<Roster::value_type>*>(parent)->_M_valptr();
    return line + parentEntry.first + " | " + (parent->_M_left == node ? "left" : "right");
}

// Every node of the roster's tree as a line of the table, sorted.
std::vector<std::string> treeLines()
{
    std::vector<std::string> lines;
    std::vector<Node> todo;
    // The header's parent link is the root.
    if (roster.end()._M_node->_M_parent != nullptr) {
        todo.push_back(roster.end()._M_node->_M_parent);
    }
    while (!todo.empty()) {
        const Node node = todo.back();
        todo.pop_back();
        lines.push_back(nodeLine(node));
        if (node->_M_left != nullptr) {
            todo.push_back(node->_M_left);
        }
        if (node->_M_right != nullptr) {
            todo.push_back(node->_M_right);
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::map<std::string, std::vector<std::string>> expectedTrees()
{
    std::ifstream file(MAP_LESSON_TREES_FILE);
    std::map<std::string, std::vector<std::string>> trees;
    std::string section;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            trees[section];
        } else {
            trees[section].push_back(line);
        }
    }
    for (auto& [name, lines] : trees) {
        std::sort(lines.begin(), lines.end());
    }
    return trees;
}

TEST(RosterTree, IsTheTableTreeAfterEachStepOfTheLesson)
{
    const auto expected = expectedTrees();
    ASSERT_EQ(expected.size(), 5U) << "read " << MAP_LESSON_TREES_FILE;
    roster.clear();
    EXPECT_EQ(treeLines(), expected.at("pause 1"));

    // The lesson's steps, in its order.
    roster["Tessa Quill"] = 'B';
    roster["Bea Okon"] = 'A';
    roster["Milo Ferris"] = 'C';
    roster["Hanne Solberg"] = 'A';
    roster["Kwame Ito"] = 'B';
    roster["Dario Venn"] = 'D';
    EXPECT_EQ(treeLines(), expected.at("pause 2"));

    roster["Milo Ferris"] = 'B';
    EXPECT_EQ(treeLines(), expected.at("pause 3"));

    roster.erase("Milo Ferris");
    EXPECT_EQ(treeLines(), expected.at("pause 4"));
    EXPECT_EQ(treeLines(), expected.at("end"));
    roster.clear();
}

} // namespace
