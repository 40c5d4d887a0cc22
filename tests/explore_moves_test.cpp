// map-explore's moves against libstdc++'s own nodes: for thousands of
// random statements of every form that inserts or erases, the tree that the
// program read before the statement is libstdc++'s tree before it, and its
// moves, made on that tree, give libstdc++'s tree after it, node for node.
// Then the check itself: a tree before that is not the real one gets one
// line that says the moves are not shown.
#include "explorer.h"
#include "moves.h"
#include "statement.h"
#include "tree.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Node = const std::_Rb_tree_node_base*;

// Whether the copy, from `index` down, is libstdc++'s tree from `node` down:
// the same names, grades and colours in the same places. Read here through
// the iterator's public node, not through the program's reader.
bool sameAsReal(const Tree& tree, int index, Node node)
{
    if (index < 0 || node == nullptr) {
        return index < 0 && node == nullptr;
    }
    const TreeNode& copied = tree.nodes[static_cast<std::size_t>(index)];
    const auto& entry = *static_cast<const std::_Rb_tree_node<Roster::value_type>*>(node)->_M_valptr();
    return copied.key == entry.first && copied.grade == entry.second
        && copied.red == (node->_M_color == std::_S_red) && sameAsReal(tree, copied.left, node->_M_left)
        && sameAsReal(tree, copied.right, node->_M_right);
}

// The map's header is the end; its parent link is the root.
bool isTheRealTree(const Tree& tree)
{
    return sameAsReal(tree, tree.root, roster.end()._M_node->_M_parent);
}

Tree afterMoves(const Tree& before, const std::vector<Move>& moves)
{
    Tree tree = before;
    for (const Move& move : moves) {
        EXPECT_TRUE(applyMove(tree, move)) << moveText(move);
    }
    return tree;
}

std::string movesLine(const std::vector<Move>& moves)
{
    std::string line = "moves: ";
    for (std::size_t i = 0; i < moves.size(); ++i) {
        line += (i == 0 ? "" : "; ") + moveText(moves[i]);
    }
    return line + "\n";
}

// Every form that may insert or erase, each a format for a name and a grade.
const std::vector<std::string> changingForms = {
    "roster[\"%N\"] = '%G';",
    "roster[\"%N\"];",
    "roster.insert({\"%N\", '%G'});",
    "roster.insert_or_assign(\"%N\", '%G');",
    "roster.emplace(\"%N\", '%G');",
    "roster.try_emplace(\"%N\", '%G');",
    "roster.erase(\"%N\");",
};

std::string filledIn(std::string form, const std::string& name, char grade)
{
    form.replace(form.find("%N"), 2, name);
    const auto gradeAt = form.find("%G");
    if (gradeAt != std::string::npos) {
        form.replace(gradeAt, 2, std::string(1, grade));
    }
    return form;
}

TEST(ExploreMoves, ThousandsOfRandomStatementsMakeLibstdcxxsOwnTree)
{
    std::mt19937 random(20261220);
    // More names than the roster holds, so that it fills to its cap, and
    // statements meet names both there and missing.
    std::vector<std::string> names;
    for (int n = 0; n < 160; ++n) {
        names.push_back("Student " + std::to_string(n));
    }
    names.emplace_back("Zoë Achter");
    // As the statement spells it: a quote and a backslash escaped.
    names.emplace_back(R"(Say \"hi\" \\o/)");
    std::uniform_int_distribution<std::size_t> pickName(0, names.size() - 1);
    // The forms that insert, then erase, which is the last.
    std::uniform_int_distribution<std::size_t> pickInsertForm(0, changingForms.size() - 2);
    std::uniform_int_distribution<int> pickGrade('A', 'F');
    std::uniform_int_distribution<int> perMille(0, 999);

    roster.clear();
    startRoster();
    std::set<std::string> casesSeen;
    std::size_t withMoves = 0;
    std::size_t atTheCap = 0;
    std::size_t clears = 0;
    for (int step = 0; step < 6000; ++step) {
        // Four inserts to one erase, so that the roster fills to its cap and
        // stays near it, and now and then a clear, which frees every node.
        const int roll = perMille(random);
        const std::string line = roll < 3 ? std::string("roster.clear();")
            : filledIn(roll < 200 ? changingForms.back() : changingForms[pickInsertForm(random)],
                names[pickName(random)], static_cast<char>(pickGrade(random)));
        SCOPED_TRACE("step " + std::to_string(step) + ": " + line);
        const Statement statement = readStatement(line);
        ASSERT_NE(statement.action, Action::notUnderstood);
        const std::size_t sizeBefore = roster.size();
        atTheCap += sizeBefore == maxEntries ? 1 : 0;
        clears += statement.action == Action::clear ? 1 : 0;

        std::ostringstream out;
        std::ostringstream errors;
        runStatement(statement, out, errors);

        const bool changed = roster.size() != sizeBefore && statement.action != Action::clear;
        ASSERT_EQ(lastMoves.changed, changed);
        const bool printed = out.str().find("moves") != std::string::npos;
        ASSERT_EQ(printed, changed) << out.str();
        if (!changed) {
            continue;
        }
        ASSERT_EQ(lastMoves.unchecked, "");
        ASSERT_FALSE(lastMoves.moves.empty());
        // The moves line is the last line, with every move in order.
        const std::string text = out.str();
        ASSERT_EQ(text.substr(text.rfind("moves: ")), movesLine(lastMoves.moves));
        ASSERT_EQ(lastMoves.before.nodes.size(), sizeBefore);
        ASSERT_TRUE(isTheRealTree(afterMoves(lastMoves.before, lastMoves.moves)));
        ++withMoves;
        for (const Move& move : lastMoves.moves) {
            casesSeen.insert(move.textbookCase);
        }
    }
    roster.clear();

    // The run went through every case of both fix-ups, to the cap and through clear.
    EXPECT_EQ(casesSeen,
        (std::set<std::string>{"attach", "red-uncle", "black-uncle-inner", "black-uncle-outer", "root",
            "unlink", "replace", "red-sibling", "black-sibling-black-nephews", "near-nephew-red",
            "far-nephew-red", "end"}));
    EXPECT_GT(withMoves, 2000U);
    EXPECT_GT(atTheCap, 100U);
    EXPECT_GT(clears, 10U);
}

// The tree read before each statement is libstdc++'s own, before it ran.
TEST(ExploreMoves, TheTreeBeforeIsTheRealTreeBeforeTheStatement)
{
    roster.clear();
    startRoster();
    for (const char* line : {"roster[\"Abe Zed\"] = 'C';", "roster.erase(\"Milo Ferris\");",
             "roster.emplace(\"Ada Ash\", 'B');", "roster.erase(\"Hanne Solberg\");"}) {
        SCOPED_TRACE(line);
        Tree real;
        ASSERT_EQ(readRosterTree(real), "");
        ASSERT_TRUE(isTheRealTree(real));
        std::ostringstream out;
        std::ostringstream errors;
        runStatement(readStatement(line), out, errors);
        EXPECT_TRUE(sameTree(lastMoves.before, real));
        EXPECT_FALSE(isTheRealTree(lastMoves.before));
    }
    roster.clear();
}

// The moves line as map-explore prints it: the lesson's tree turns at its
// root when "Ada Ash" joins "Abe Zed" below "Bea Okon".
TEST(ExploreMoves, TheLinesSpellEachMove)
{
    roster.clear();
    startRoster();
    const std::vector<std::pair<std::string, std::string>> lines = {
        {"roster[\"Abe Zed\"] = 'C';", "moves: attach \"Abe Zed\" left of \"Bea Okon\"\n"},
        {"roster[\"Ada Ash\"] = 'B';",
            "moves: attach \"Ada Ash\" right of \"Abe Zed\"; recolor \"Abe Zed\" black; recolor \"Dario "
            "Venn\" black; recolor \"Bea Okon\" red; recolor \"Hanne Solberg\" black; recolor \"Milo "
            "Ferris\" red; rotate right at \"Milo Ferris\"\n"},
        {"roster.erase(\"Milo Ferris\");",
            "moves: replace \"Milo Ferris\" with \"Tessa Quill\"; recolor \"Kwame Ito\" red; recolor "
            "\"Tessa Quill\" black\n"},
        {"roster.find(\"Bea Okon\");", ""},
        {"roster.insert_or_assign(\"Bea Okon\", 'F');", ""},
        {"roster.erase(\"Nobody\");", ""},
    };
    for (const auto& [line, moves] : lines) {
        SCOPED_TRACE(line);
        std::ostringstream out;
        std::ostringstream errors;
        runStatement(readStatement(line), out, errors);
        const auto at = out.str().find("moves");
        EXPECT_EQ(at == std::string::npos ? "" : out.str().substr(at), moves);
    }
    roster.clear();
}

// A tree before that is not the real one, changed in one way each.
struct WrongTree {
    const char* what;
    void (*change)(Tree&);
};

TreeNode& named(Tree& tree, const std::string& name)
{
    for (TreeNode& node : tree.nodes) {
        if (node.key == name) {
            return node;
        }
    }
    return tree.nodes.front();
}

const std::vector<WrongTree> wrongTrees = {
    {"a grade changed", [](Tree& tree) { named(tree, "Kwame Ito").grade = 'F'; }},
    {"a colour changed", [](Tree& tree) { named(tree, "Dario Venn").red = false; }},
    {"a node moved to the other side",
        [](Tree& tree) {
            TreeNode& bea = named(tree, "Bea Okon");
            std::swap(bea.left, bea.right);
        }},
    {"the root's children swapped",
        [](Tree& tree) {
            TreeNode& root = tree.nodes[static_cast<std::size_t>(tree.root)];
            std::swap(root.left, root.right);
        }},
};

const char* const notGiven
    = "moves not shown: worked out from the tree before, they do not give the map's own tree after\n";

// Runs `roster["Ada Ash"] = 'B';` on the lesson's six and "Abe Zed", then
// works out its moves from `before` as the tree before.
std::string movesFrom(const Tree* useAsBefore, Tree* realBefore)
{
    roster.clear();
    startRoster();
    roster["Abe Zed"] = 'C';
    if (realBefore != nullptr) {
        EXPECT_EQ(readRosterTree(*realBefore), "");
    }
    const Statement statement = readStatement("roster[\"Ada Ash\"] = 'B';");
    const std::size_t sizeBefore = roster.size();
    roster[statement.name] = statement.grade;
    std::ostringstream out;
    showMoves(statement, useAsBefore, sizeBefore, out);
    roster.clear();
    return out.str();
}

TEST(ExploreMoves, MovesFromATreeThatIsNotTheRealOneAreNotShown)
{
    Tree real;
    movesFrom(nullptr, &real);
    // The real tree before gives the moves: the check can pass.
    EXPECT_EQ(movesFrom(&real, nullptr).rfind("moves: attach \"Ada Ash\" right of \"Abe Zed\";", 0), 0U);
    EXPECT_EQ(lastMoves.unchecked, "");

    for (const WrongTree& wrong : wrongTrees) {
        SCOPED_TRACE(wrong.what);
        Tree before = real;
        wrong.change(before);
        EXPECT_EQ(movesFrom(&before, nullptr), notGiven);
        EXPECT_TRUE(lastMoves.changed);
        EXPECT_NE(lastMoves.unchecked, "");
        EXPECT_TRUE(lastMoves.moves.empty());
    }

    // A tree that could not be read is said so, in one line too.
    EXPECT_EQ(movesFrom(nullptr, nullptr), "moves not shown: this standard library's tree cannot be read\n");
}

// The check makes each move on the tree it is given, and refuses a move that
// cannot be made there rather than making another.
TEST(ExploreMoves, AMoveThatCannotBeMadeIsRefused)
{
    roster.clear();
    startRoster();
    Tree lesson;
    ASSERT_EQ(readRosterTree(lesson), "");
    roster.clear();
    const auto move = [](MoveKind kind, const std::string& at) {
        Move made;
        made.kind = kind;
        made.at = at;
        return made;
    };
    Move attachTaken = move(MoveKind::attach, "Abe Zed");
    attachTaken.parent = "Bea Okon";
    attachTaken.side = Side::right; // Dario Venn is there
    Move attachAgain = move(MoveKind::attach, "Kwame Ito");
    attachAgain.parent = "Tessa Quill";
    attachAgain.side = Side::left;
    Move recolorSame = move(MoveKind::recolor, "Milo Ferris"); // black already
    Move replaceByOther = move(MoveKind::replace, "Hanne Solberg");
    replaceByOther.by = "Dario Venn"; // its predecessor, not its successor
    const std::vector<std::pair<const char*, Move>> refused = {
        {"an attach to a place taken", attachTaken},
        {"an attach of a name there", attachAgain},
        {"a recolor to the colour it has", recolorSame},
        {"a rotation with no child to rise", move(MoveKind::rotateLeft, "Kwame Ito")},
        {"an unlink of a node with two children", move(MoveKind::unlink, "Hanne Solberg")},
        {"a replace by a node that is not the successor", replaceByOther},
        {"a move at a name not there", move(MoveKind::rotateRight, "Nobody")},
    };
    for (const auto& [what, wrong] : refused) {
        SCOPED_TRACE(what);
        Tree tree = lesson;
        EXPECT_FALSE(applyMove(tree, wrong));
        EXPECT_TRUE(sameTree(tree, lesson));
        EXPECT_FALSE(movesGive(lesson, {wrong}, lesson));
    }
}

} // namespace
