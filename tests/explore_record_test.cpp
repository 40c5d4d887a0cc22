// The record that running one line gives back, field by field, for a row of
// cases: what map-explore prints and what the page's module hands over are
// both made from it alone.
#include "explorer.h"
#include "moves.h"
#include "statement.h"
#include "tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// One case: the lines run first on the lesson's six (and names added up to
// a roster of `fillTo`), then the line whose record is asked for.
struct RecordCase {
    const char* what;
    std::vector<std::string> setup;
    std::size_t fillTo;
    std::string line;
    // The record's fields, as expected (its height is the real tree's).
    Action action;
    std::string nameLiteral;
    std::string gradeLiteral;
    std::string answer;
    std::string refusal;
    bool pointsAtByte;
    std::size_t at;
    // The names compared, as one of these ways: erase's two walks below the
    // node are the arguments of one call, which a compiler may evaluate in
    // either order.
    std::vector<std::vector<std::string>> compared;
    bool beforeRead;
    std::vector<std::string> moves;
    std::string interest;
    Role role;
    std::size_t size;
};

const std::vector<RecordCase> cases = {
    {"an insert by the subscript, with two rotations", {}, 0, R"(roster["Cy  Ash"] = 'C';)",
        Action::subscriptAssign, R"("Cy  Ash")", "'C'", "'C'", "", false, 0,
        {{"Milo Ferris", "Hanne Solberg", "Bea Okon", "Dario Venn"}}, true,
        {R"(attach "Cy  Ash" left of "Dario Venn")", R"(rotate right at "Dario Venn")",
            R"(recolor "Cy  Ash" black)", R"(recolor "Bea Okon" red)",
            R"(rotate left at "Bea Okon")"},
        "Cy  Ash", Role::inserted, 7},
    {"the erase of a node with two children", {}, 0, R"(roster.erase("Hanne Solberg");)",
        Action::erase, R"("Hanne Solberg")", "", "1", "", false, 0,
        {{"Milo Ferris", "Hanne Solberg", "Bea Okon", "Dario Venn", "Kwame Ito"},
            {"Milo Ferris", "Hanne Solberg", "Kwame Ito", "Bea Okon", "Dario Venn"}},
        true,
        {R"(replace "Hanne Solberg" with "Kwame Ito")", R"(recolor "Dario Venn" black)",
            R"(recolor "Bea Okon" red)", R"(rotate left at "Bea Okon")",
            R"(recolor "Dario Venn" red)", R"(recolor "Kwame Ito" black)",
            R"(recolor "Bea Okon" black)", R"(rotate right at "Kwame Ito")"},
        "Kwame Ito", Role::heir, 5},
    {"a line refused", {}, 0, R"(roster.fnd("Bea Okon");)", Action::notUnderstood, "", "", "",
        R"(`roster.fnd("Bea Okon");`: `fnd` is not a member that map-explore knows; did you mean `find`?)",
        true, 7, {{}}, false, {}, "", Role::none, 6},
    {"a new name for a full roster", {}, maxEntries, R"(roster.insert({"Zed Last", 'A'});)",
        Action::insert, R"("Zed Last")", "'A'", "",
        "the roster is full (100 entries); nothing was inserted", false, 0, {{}}, false, {}, "",
        Role::none, maxEntries},
    {"a grade that is a quote", {}, 0, R"(roster["Milo Ferris"] = '\'';)", Action::subscriptAssign,
        R"("Milo Ferris")", R"('\'')", R"('\'')", "", false, 0,
        {{"Milo Ferris", "Hanne Solberg", "Kwame Ito"}}, true, {}, "Milo Ferris", Role::found, 6},
};

// The roster made up to `size` entries, with names that sort after the
// lesson's.
void fill(std::size_t size)
{
    for (std::size_t number = 0; roster.size() < size; ++number) {
        roster["Zz " + std::to_string(number)] = 'B';
    }
}

const TreeNode* nodeNamed(const Tree& tree, const std::string& name)
{
    const auto found = std::find_if(tree.nodes.begin(), tree.nodes.end(),
        [&name](const TreeNode& node) { return node.key == name; });
    return found == tree.nodes.end() ? nullptr : &*found;
}

// The height of libstdc++'s own tree, read through its public nodes, not
// through the program's reader: the map's header is the end, and its parent
// link the root.
int realHeight(const std::_Rb_tree_node_base* node)
{
    return node == nullptr ? 0
                           : 1 + std::max(realHeight(node->_M_left), realHeight(node->_M_right));
}

// The record's fields as text, one a line, with its moves as the moves line
// writes them: one comparison shows every field that differs.
std::vector<std::string> fieldsOf(
    const StatementRecord& record, const std::vector<std::string>& moves)
{
    const Refusal& refusal = record.refusal;
    std::vector<std::string> lines = {"line " + record.line,
        "action " + std::to_string(static_cast<int>(record.statement.action)),
        "name " + record.nameLiteral, "grade " + record.gradeLiteral, "answer " + record.answer,
        "refusal " + refusal.reason,
        "points at " + (refusal.pointsAtByte ? std::to_string(refusal.at) : "no byte"),
        std::string("tree before ") + (record.beforeRead ? "read" : "not read"),
        std::string(record.changed ? "a node attached or removed" : "no node attached or removed"),
        "moves not shown: " + record.unchecked,
        "interest " + record.interest + " as " + std::to_string(static_cast<int>(record.role)),
        "size " + std::to_string(record.size), "height " + std::to_string(record.height)};
    std::transform(moves.begin(), moves.end(), std::back_inserter(lines),
        [](const std::string& move) { return "move " + move; });
    return lines;
}

std::vector<std::string> recordFields(const StatementRecord& record)
{
    std::vector<std::string> moves;
    std::transform(record.moves.begin(), record.moves.end(), std::back_inserter(moves), moveText);
    return fieldsOf(record, moves);
}

// The row's fields; every row that attaches or removes a node shows its moves.
std::vector<std::string> expectedFields(const RecordCase& row, int height)
{
    StatementRecord record;
    record.line = row.line;
    record.statement.action = row.action;
    record.nameLiteral = row.nameLiteral;
    record.gradeLiteral = row.gradeLiteral;
    record.answer = row.answer;
    record.refusal = {row.refusal, row.pointsAtByte, row.at};
    record.beforeRead = row.beforeRead;
    record.changed = !row.moves.empty();
    record.interest = row.interest;
    record.role = row.role;
    record.size = row.size;
    record.height = height;
    return fieldsOf(record, row.moves);
}

// What is wrong with the record's trees, or "": the tree before is the real
// tree as the line found it, the tree after the map's own, the node of
// interest is in it, and each move has a sentence of its own, with no "or"
// in it, and the tree it left: the tree before with the moves so far made.
std::string treesWrong(const StatementRecord& record, const Tree& realBefore)
{
    Tree now;
    if (!readRosterTree(now).empty() || !record.afterError.empty()
        || !sameTree(record.after, now)) {
        return "the tree after is not the map's";
    }
    if (record.beforeRead && !sameTree(record.before, realBefore)) {
        return "the tree before is not the map's before the line";
    }
    if (!record.interest.empty() && nodeNamed(record.after, record.interest) == nullptr) {
        return "the node of interest is not in the tree after";
    }
    std::set<std::string> sentences;
    Tree tree = record.before;
    for (const Move& move : record.moves) {
        if (move.says.empty() || !sentences.insert(move.says).second
            || move.says.find(" or ") != std::string::npos) {
            return moveText(move) + " says: " + move.says;
        }
        if (!applyMove(tree, move) || !sameTree(move.tree, tree)) {
            return moveText(move) + " keeps another tree than the one it leaves";
        }
    }
    if (!record.moves.empty() && !sameTree(tree, now)) {
        return "the moves do not end at the map's tree";
    }
    return "";
}

// A row is named by what it is in a failure's report.
void PrintTo(const RecordCase& row, std::ostream* out)
{
    *out << row.what;
}

class Record : public testing::TestWithParam<RecordCase> { };

TEST_P(Record, HoldsWhatTheLineDid)
{
    const RecordCase& row = GetParam();
    SCOPED_TRACE(row.what);
    roster.clear();
    startRoster();
    for (const std::string& line : row.setup) {
        runStatement(line);
    }
    fill(row.fillTo);
    Tree realBefore;
    ASSERT_EQ(readRosterTree(realBefore), "");

    const StatementRecord record = runStatement(row.line);
    EXPECT_EQ(
        recordFields(record), expectedFields(row, realHeight(roster.end()._M_node->_M_parent)));
    EXPECT_NE(
        std::find(row.compared.begin(), row.compared.end(), record.compared), row.compared.end())
        << testing::PrintToString(record.compared);
    EXPECT_EQ(treesWrong(record, realBefore), "");
    roster.clear();
}

// The grade the subscript's assignment stored is in the tree after, as its
// byte: the page writes it from there.
TEST(RecordAfter, HoldsTheGradeAsStored)
{
    roster.clear();
    startRoster();
    const StatementRecord record = runStatement(R"(roster["Ann"];)");
    const TreeNode* ann = nodeNamed(record.after, "Ann");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->grade, '\0');
    EXPECT_EQ(record.answer, R"('\0')");
    EXPECT_EQ(record.gradeLiteral, "");
    roster.clear();
}

INSTANTIATE_TEST_SUITE_P(Lines, Record, testing::ValuesIn(cases));

} // namespace
