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
    // The record's fields, as expected.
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
    int height;
};

const std::vector<RecordCase> cases = {
    {"an insert by the subscript, with two rotations", {}, 0, R"(roster["Cy  Ash"] = 'C';)",
        Action::subscriptAssign, R"("Cy  Ash")", "'C'", "'C'", "", false, 0,
        {{"Milo Ferris", "Hanne Solberg", "Bea Okon", "Dario Venn"}}, true,
        {R"(attach "Cy  Ash" left of "Dario Venn")", R"(rotate right at "Dario Venn")",
            R"(recolor "Cy  Ash" black)", R"(recolor "Bea Okon" red)",
            R"(rotate left at "Bea Okon")"},
        "Cy  Ash", Role::inserted, 7, 4},
    {"the erase of a node with two children", {}, 0, R"(roster.erase("Hanne Solberg");)",
        Action::erase, R"("Hanne Solberg")", "", "1", "", false, 0,
        {{"Milo Ferris", "Hanne Solberg", "Bea Okon", "Dario Venn", "Kwame Ito"},
            {"Milo Ferris", "Hanne Solberg", "Kwame Ito", "Bea Okon", "Dario Venn"}},
        true,
        {R"(replace "Hanne Solberg" with "Kwame Ito")", R"(recolor "Dario Venn" black)",
            R"(recolor "Bea Okon" red)", R"(rotate left at "Bea Okon")",
            R"(recolor "Dario Venn" red)", R"(recolor "Kwame Ito" black)",
            R"(recolor "Bea Okon" black)", R"(rotate right at "Kwame Ito")"},
        "Kwame Ito", Role::heir, 5, 3},
    {"a line refused", {}, 0, R"(roster.fnd("Bea Okon");)", Action::notUnderstood, "", "", "",
        R"(`roster.fnd("Bea Okon");`: `fnd` is not a member that map-explore knows; did you mean `find`?)",
        true, 7, {{}}, false, {}, "", Role::none, 6, 4},
    {"a new name for a full roster", {}, maxEntries, R"(roster.insert({"Zed Last", 'A'});)",
        Action::insert, R"("Zed Last")", "'A'", "",
        "the roster is full (100 entries); nothing was inserted", false, 0, {{}}, false, {}, "",
        Role::none, maxEntries, 0},
    {"a grade that is a quote", {}, 0, R"(roster["Milo Ferris"] = '\'';)", Action::subscriptAssign,
        R"("Milo Ferris")", R"('\'')", R"('\'')", "", false, 0,
        {{"Milo Ferris", "Hanne Solberg", "Kwame Ito"}}, true, {}, "Milo Ferris", Role::found, 6,
        4},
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
    for (const TreeNode& node : tree.nodes) {
        if (node.key == name) {
            return &node;
        }
    }
    return nullptr;
}

class Record : public testing::TestWithParam<RecordCase> { };

TEST_P(Record, HoldsWhatTheLineDid)
{
    const RecordCase& expected = GetParam();
    roster.clear();
    startRoster();
    for (const std::string& line : expected.setup) {
        runStatement(line);
    }
    fill(expected.fillTo);
    Tree real;
    ASSERT_EQ(readRosterTree(real), "");

    const StatementRecord record = runStatement(expected.line);
    EXPECT_FALSE(record.start);
    EXPECT_EQ(record.line, expected.line);
    EXPECT_EQ(record.statement.action, expected.action);
    EXPECT_EQ(record.nameLiteral, expected.nameLiteral);
    EXPECT_EQ(record.gradeLiteral, expected.gradeLiteral);
    EXPECT_EQ(record.answer, expected.answer);
    EXPECT_EQ(record.refusal.reason, expected.refusal);
    EXPECT_EQ(record.refusal.pointsAtByte, expected.pointsAtByte);
    EXPECT_EQ(record.refusal.at, expected.at);
    EXPECT_NE(std::find(expected.compared.begin(), expected.compared.end(), record.compared),
        expected.compared.end())
        << testing::PrintToString(record.compared);
    EXPECT_EQ(record.changed, !expected.moves.empty());
    EXPECT_EQ(record.unchecked, "");
    EXPECT_EQ(record.interest, expected.interest);
    EXPECT_EQ(record.role, expected.role);
    EXPECT_EQ(record.size, expected.size);
    EXPECT_EQ(roster.size(), expected.size);
    if (expected.height > 0) {
        EXPECT_EQ(record.height, expected.height);
    }

    // The tree before is the real tree as the line found it, read only for
    // a statement that may attach or remove a node.
    EXPECT_EQ(record.beforeRead, expected.beforeRead);
    if (record.beforeRead) {
        EXPECT_TRUE(sameTree(record.before, real));
    }
    // The tree after is the map's own.
    Tree now;
    ASSERT_EQ(readRosterTree(now), "");
    EXPECT_EQ(record.afterError, "");
    EXPECT_TRUE(sameTree(record.after, now));
    if (!expected.interest.empty()) {
        EXPECT_NE(nodeNamed(record.after, expected.interest), nullptr);
    }

    // Each move as the moves line writes it, with a sentence of its own, and
    // the tree it left: the tree before with the moves so far made, ending
    // at the map's own.
    std::vector<std::string> texts;
    std::set<std::string> sentences;
    Tree tree = record.before;
    for (const Move& move : record.moves) {
        SCOPED_TRACE(moveText(move));
        texts.push_back(moveText(move));
        EXPECT_NE(move.says, "");
        EXPECT_TRUE(sentences.insert(move.says).second) << move.says;
        EXPECT_EQ(move.says.find(" or "), std::string::npos) << move.says;
        ASSERT_TRUE(applyMove(tree, move));
        EXPECT_TRUE(sameTree(move.tree, tree));
    }
    EXPECT_EQ(texts, expected.moves);
    if (!record.moves.empty()) {
        EXPECT_TRUE(sameTree(tree, now));
    }
    roster.clear();
}

// The grade the subscript's assignment stored is in the tree after, as its
// byte: the page writes it from there.
TEST(Record, TheTreeAfterHoldsTheGradeAsStored)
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

INSTANTIATE_TEST_SUITE_P(
    Lines, Record, testing::ValuesIn(cases), [](const testing::TestParamInfo<RecordCase>& param) {
        std::string name;
        for (const char* c = param.param.what; *c != '\0'; ++c) {
            if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z')) {
                name += *c;
            }
        }
        return name;
    });

} // namespace
