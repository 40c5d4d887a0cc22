// map-explore's compared names and trees, against libstdc++'s own nodes: for
// each step of tests/explore_steps.txt, the names that the statement's search
// compared are the way down that libstdc++'s algorithm takes in the tree as
// it stood before the step, and the tree after the step is the one in
// tests/explore_trees.txt (which the web page's tree is checked against too).
#include "explorer.h"
#include "statement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Node = const std::_Rb_tree_node_base*;
using Names = std::vector<std::string>;

const Roster::value_type& entryOf(Node node)
{
    return *static_cast<const std::_Rb_tree_node<Roster::value_type>*>(node)->_M_valptr();
}

const std::string& keyOf(Node node)
{
    return entryOf(node).first;
}

// The map's header is the end; its parent link is the root.
Node header()
{
    return roster.end()._M_node;
}

Node root()
{
    return header()->_M_parent;
}

bool isRed(Node node)
{
    return node != nullptr && node->_M_color == std::_S_red;
}

// The grade as the answers write it, so that '\0' is readable in the file.
std::string gradeText(char grade)
{
    if (grade == '\0') {
        return R"('\0')";
    }
    if (grade == '\'' || grade == '\\') {
        return std::string("'\\") + grade + "'";
    }
    return std::string("'") + grade + "'";
}

std::string nodeLine(Node node)
{
    const Node parent = node->_M_parent;
    std::string line = keyOf(node) + " | " + gradeText(entryOf(node).second) + " | "
        + (isRed(node) ? "red" : "black") + " | ";
    if (parent == header()) {
        return line + "| root";
    }
    return line + keyOf(parent) + " | " + (parent->_M_left == node ? "left" : "right");
}

// Every node of the tree as a line of the file, sorted.
Names treeLines()
{
    Names lines;
    std::vector<Node> todo;
    if (root() != nullptr) {
        todo.push_back(root());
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

// The number of black nodes on every path down from `node`, or -1 if the
// paths differ, a red node has a red child, or a name is on the wrong side.
int blackHeight(Node node, const std::string* low, const std::string* high)
{
    if (node == nullptr) {
        return 1;
    }
    if ((low != nullptr && !(*low < keyOf(node))) || (high != nullptr && !(keyOf(node) < *high))) {
        return -1;
    }
    if (isRed(node) && (isRed(node->_M_left) || isRed(node->_M_right))) {
        return -1;
    }
    const int left = blackHeight(node->_M_left, low, &keyOf(node));
    const int right = blackHeight(node->_M_right, &keyOf(node), high);
    if (left < 0 || left != right) {
        return -1;
    }
    return left + (isRed(node) ? 0 : 1);
}

// lower_bound's walk: left at each name that is not before the one looked
// up, right otherwise, down to a leaf, even past a node that holds it.
void lowerBoundWalk(Node node, const std::string& name, Names& met)
{
    for (; node != nullptr; node = keyOf(node) < name ? node->_M_right : node->_M_left) {
        met.push_back(keyOf(node));
    }
}

// upper_bound's walk: left at each name after the one looked up, right otherwise.
void upperBoundWalk(Node node, const std::string& name, Names& met)
{
    for (; node != nullptr; node = name < keyOf(node) ? node->_M_left : node->_M_right) {
        met.push_back(keyOf(node));
    }
}

// The ways down that libstdc++'s algorithm for the statement may take; two
// for erase, whose equal_range walks on in both subtrees of the node that
// holds the name and builds its result from both walks as the arguments of
// one call, which a compiler may evaluate in either order.
std::vector<Names> expectedWays(const Statement& statement)
{
    const std::string& name = statement.name;
    Names met;
    switch (statement.action) {
    case Action::subscriptAssign:
    case Action::subscript:
    case Action::insertOrAssign:
    case Action::emplace:
    case Action::tryEmplace:
    case Action::at:
    case Action::atAssign:
    case Action::find:
    case Action::count:
    case Action::lowerBound:
        lowerBoundWalk(root(), name, met);
        return {met};
    case Action::insert: // insert(value_type&&) finds its place as upper_bound does.
    case Action::upperBound:
        upperBoundWalk(root(), name, met);
        return {met};
    case Action::erase: {
        Node node = root();
        while (node != nullptr && keyOf(node) != name) {
            met.push_back(keyOf(node));
            node = keyOf(node) < name ? node->_M_right : node->_M_left;
        }
        if (node == nullptr) {
            return {met};
        }
        met.push_back(name);
        Names lowerFirst = met;
        lowerBoundWalk(node->_M_left, name, lowerFirst);
        upperBoundWalk(node->_M_right, name, lowerFirst);
        Names upperFirst = met;
        upperBoundWalk(node->_M_right, name, upperFirst);
        lowerBoundWalk(node->_M_left, name, upperFirst);
        return {lowerFirst, upperFirst};
    }
    default:
        return {met};
    }
}

std::vector<std::string> steps()
{
    std::ifstream file(MAP_EXPLORE_STEPS_FILE);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

struct GoldenTree {
    std::string header;
    Names lines;
};

// Each tree begins with its header line, "[step N] statement".
std::vector<GoldenTree> goldenTrees()
{
    std::ifstream file(MAP_EXPLORE_TREES_FILE);
    std::vector<GoldenTree> trees;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line.rfind("[step ", 0) == 0) {
            trees.push_back({line, {}});
        } else if (!trees.empty()) {
            trees.back().lines.push_back(line);
        }
    }
    for (auto& tree : trees) {
        std::sort(tree.lines.begin(), tree.lines.end());
    }
    return trees;
}

// Runs the line and checks that its statement compared the way down, and
// printed the compared line exactly when it compared a name.
void runAndCheckComparisons(const std::string& line)
{
    const auto ways = expectedWays(readStatement(line));
    const StatementRecord record = runStatement(line);
    std::ostringstream out;
    std::ostringstream errors;
    printRecord(record, out, errors);
    EXPECT_NE(std::find(ways.begin(), ways.end(), record.compared), ways.end())
        << "compared: " << testing::PrintToString(record.compared)
        << "\nways down: " << testing::PrintToString(ways);
    const bool printed = out.str().find("\ncompared with \"") != std::string::npos;
    EXPECT_EQ(printed, !record.compared.empty()) << out.str();
    EXPECT_EQ(errors.str(), "");
}

// The tree is the golden one, and a red-black tree.
void checkTree(const std::string& title, const GoldenTree& golden)
{
    EXPECT_EQ(golden.header, title);
    EXPECT_EQ(treeLines(), golden.lines);
    EXPECT_FALSE(isRed(root()));
    EXPECT_GT(blackHeight(root(), nullptr, nullptr), 0);
}

TEST(ExploreTree, EachStepComparesTheWayDownAndLeavesTheGoldenTree)
{
    const auto statements = steps();
    const auto golden = goldenTrees();
    ASSERT_GE(statements.size(), 30U) << "read " << MAP_EXPLORE_STEPS_FILE;
    ASSERT_EQ(golden.size(), statements.size() + 1) << "read " << MAP_EXPLORE_TREES_FILE;

    roster.clear();
    EXPECT_TRUE(startRoster().compared.empty());
    checkTree("[step 0] the lesson's six students", golden[0]);

    for (std::size_t step = 1; step <= statements.size(); ++step) {
        const std::string title = "[step " + std::to_string(step) + "] " + statements[step - 1];
        SCOPED_TRACE(title);
        const Statement statement = readStatement(statements[step - 1]);
        ASSERT_NE(statement.action, Action::notUnderstood);
        runAndCheckComparisons(statements[step - 1]);
        checkTree(title, golden[step]);
    }
    roster.clear();
}

} // namespace
