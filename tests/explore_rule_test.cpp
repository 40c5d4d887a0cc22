// How far each kind of search went, as the record's rule says this build's
// library searches: the names the search compared are, in order, the way
// that the rule walks down the real tree before the statement. Built with
// libstdc++ and with libc++ (the clang preset), each checks its own rule.
#include "explorer.h"
#include "search_rule.h"
#include "statement.h"
#include "tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The statement of each kind, with N for the name it looks up.
const std::vector<std::string> kinds = {
    R"(roster[N] = 'A';)",
    R"(roster[N];)",
    R"(roster.insert({N, 'A'});)",
    R"(roster.insert_or_assign(N, 'A');)",
    R"(roster.emplace(N, 'A');)",
    R"(roster.try_emplace(N, 'A');)",
    R"(roster.at(N);)",
    R"(roster.at(N) = 'A';)",
    R"(roster.find(N);)",
    R"(roster.count(N);)",
    R"(roster.lower_bound(N);)",
    R"(roster.upper_bound(N);)",
    R"(roster.erase(N);)",
};

// The lesson's root, a node with two children, a leaf, and names that it
// does not hold, before the first, between two and after the last.
const std::vector<std::string> names
    = {"Milo Ferris", "Hanne Solberg", "Kwame Ito", "Aaron", "Cy", "Zed"};

const TreeNode& at(const Tree& tree, int index)
{
    return tree.nodes[static_cast<std::size_t>(index)];
}

// The names met walking down from `index` by the rule, each once.
void walk(const Tree& tree, int index, const std::string& name, SearchRule rule,
    std::vector<std::string>& met)
{
    while (index >= 0) {
        const TreeNode& node = at(tree, index);
        met.push_back(node.key);
        const bool less = node.key < name;
        const bool greater = name < node.key;
        if (!less && !greater && rule == SearchRule::stopsAtName) {
            return;
        }
        if (rule == SearchRule::leafRight) {
            index = greater ? node.left : node.right;
        } else {
            index = less ? node.right : node.left;
        }
    }
}

// The ways the rule walks the tree for `name`: erase's two walks below the
// name's node are the arguments of one call, evaluated in either order.
std::vector<std::vector<std::string>> ways(
    const Tree& tree, const std::string& name, SearchRule rule)
{
    std::vector<std::string> down;
    if (rule != SearchRule::bothSubtrees) {
        walk(tree, tree.root, name, rule, down);
        return {down};
    }
    walk(tree, tree.root, name, SearchRule::stopsAtName, down);
    int index = tree.root;
    while (index >= 0 && at(tree, index).key != name) {
        index = at(tree, index).key < name ? at(tree, index).right : at(tree, index).left;
    }
    if (index < 0) {
        return {down};
    }
    std::vector<std::string> left;
    std::vector<std::string> right;
    walk(tree, at(tree, index).left, name, SearchRule::leafLeft, left);
    walk(tree, at(tree, index).right, name, SearchRule::leafRight, right);
    std::vector<std::string> leftFirst = down;
    leftFirst.insert(leftFirst.end(), left.begin(), left.end());
    leftFirst.insert(leftFirst.end(), right.begin(), right.end());
    std::vector<std::string> rightFirst = down;
    rightFirst.insert(rightFirst.end(), right.begin(), right.end());
    rightFirst.insert(rightFirst.end(), left.begin(), left.end());
    return {leftFirst, rightFirst};
}

struct RuleCase {
    std::string kind;
    std::string name;
};

std::string lineFor(const RuleCase& row)
{
    std::string line = row.kind;
    return line.replace(line.find('N'), 1, '"' + row.name + '"');
}

void PrintTo(const RuleCase& row, std::ostream* out)
{
    *out << lineFor(row);
}

std::vector<RuleCase> allCases()
{
    std::vector<RuleCase> cases;
    for (const std::string& kind : kinds) {
        std::transform(names.begin(), names.end(), std::back_inserter(cases),
            [&kind](const std::string& name) {
                return RuleCase{kind, name};
            });
    }
    return cases;
}

class Rule : public testing::TestWithParam<RuleCase> { };

TEST_P(Rule, IsTheWayTheSearchWent)
{
    const RuleCase& row = GetParam();
    roster.clear();
    startRoster();
    Tree before;
    ASSERT_EQ(readRosterTree(before), "");

    const StatementRecord record = runStatement(lineFor(row));
    ASSERT_EQ(record.refusal.reason, "");
    ASSERT_NE(record.rule, SearchRule::none);
    const std::vector<std::vector<std::string>> expected = ways(before, row.name, record.rule);
    EXPECT_NE(std::find(expected.begin(), expected.end(), record.compared), expected.end())
        << searchRuleName(record.rule) << " walks " << testing::PrintToString(expected.front())
        << ", the search compared " << testing::PrintToString(record.compared);
    roster.clear();
}

INSTANTIATE_TEST_SUITE_P(Kinds, Rule, testing::ValuesIn(allCases()));

// A statement that looks no name up has no rule; the library is named.
TEST(Rule, IsNoneWithoutASearch)
{
    roster.clear();
    startRoster();
    for (const char* line : {"roster.size();", "roster.empty();", "displayRoster();",
             "roster.fnd(\"Bea Okon\");", "roster.clear();"}) {
        EXPECT_EQ(runStatement(line).rule, SearchRule::none) << line;
    }
    EXPECT_NE(standardLibrary(), nullptr);
    roster.clear();
}

} // namespace
