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

#include <algorithm>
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
    const auto& entry
        = *static_cast<const std::_Rb_tree_node<Roster::value_type>*>(node)->_M_valptr();
    return copied.key == entry.first && copied.grade == entry.second
        && copied.red == (node->_M_color == std::_S_red)
        && sameAsReal(tree, copied.left, node->_M_left)
        && sameAsReal(tree, copied.right, node->_M_right);
}

// The map's header is the end; its parent link is the root.
bool isTheRealTree(const Tree& tree)
{
    return sameAsReal(tree, tree.root, roster.end()._M_node->_M_parent);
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

// The run: its seed, its length, and more names than the roster holds, so
// that it fills to its cap and statements meet names both there and missing.
constexpr unsigned runSeed = 20261220;
constexpr int runLength = 6000;
constexpr int namesInRun = 160;
// Of each thousand statements, about this many clear the roster and this
// many erase; the others insert, four to each erase, so that the roster
// fills to its cap and stays near it.
constexpr int mille = 1000;
constexpr int clearsPerMille = 3;
constexpr int erasesPerMille = 200;

std::vector<std::string> runNames()
{
    std::vector<std::string> names;
    names.reserve(namesInRun + 2);
    for (int number = 0; number < namesInRun; ++number) {
        names.push_back("Student " + std::to_string(number));
    }
    names.emplace_back("Zoë Achter");
    // As the statement spells it: a quote and a backslash escaped.
    names.emplace_back(R"(Say \"hi\" \\o/)");
    return names;
}

std::string randomLine(std::mt19937& random, const std::vector<std::string>& names)
{
    std::uniform_int_distribution<std::size_t> pickName(0, names.size() - 1);
    // The forms that insert: all but the last, erase.
    std::uniform_int_distribution<std::size_t> pickInsertForm(0, changingForms.size() - 2);
    std::uniform_int_distribution<int> pickGrade('A', 'F');
    std::uniform_int_distribution<int> perMille(0, mille - 1);
    const int roll = perMille(random);
    if (roll < clearsPerMille) {
        return "roster.clear();";
    }
    const std::string& form
        = roll < erasesPerMille ? changingForms.back() : changingForms[pickInsertForm(random)];
    return filledIn(form, names[pickName(random)], static_cast<char>(pickGrade(random)));
}

// Runs the line and checks its moves: none for a statement that attached or
// removed no node; otherwise its moves line, and the moves, made on the
// tree it read before, give libstdc++'s own tree now. Returns what is
// wrong, or "" with the moves in `moves`.
std::string runAndCheckMoves(const std::string& line, std::vector<Move>& moves)
{
    const Statement statement = readStatement(line);
    if (statement.action == Action::notUnderstood) {
        return "not understood";
    }
    const std::size_t sizeBefore = roster.size();
    const StatementRecord record = runStatement(line);
    std::ostringstream out;
    std::ostringstream errors;
    printRecord(record, out, errors);
    const bool changed = roster.size() != sizeBefore && statement.action != Action::clear;
    const std::string text = out.str();
    const std::string movesText = text.substr(std::min(text.find("moves"), text.size()));
    moves = record.moves;
    if (record.changed != changed) {
        return changed ? "no moves kept, yet a node came or went"
                       : "moves kept, yet no node came or went";
    }
    if (!changed) {
        return movesText.empty() ? "" : "a moves line, yet no node came or went: " + movesText;
    }
    if (!record.unchecked.empty() || moves.empty()) {
        return "no moves shown: " + text;
    }
    // The moves line is the last line, with every move in order.
    if (movesText != movesLine(moves)) {
        return "the moves line is " + movesText;
    }
    if (record.before.nodes.size() != sizeBefore) {
        return "the tree before holds " + std::to_string(record.before.nodes.size()) + " nodes";
    }
    Tree tree = record.before;
    const auto notMade = std::find_if(
        moves.begin(), moves.end(), [&tree](const Move& move) { return !applyMove(tree, move); });
    if (notMade != moves.end()) {
        return "cannot make " + moveText(*notMade);
    }
    return isTheRealTree(tree) ? "" : "the moves do not give libstdc++'s tree: " + movesText;
}

// What the run met.
struct RunSeen {
    std::string firstWrong;
    std::set<std::string> cases;
    std::size_t withMoves = 0;
    std::size_t atTheCap = 0;
    std::size_t clears = 0;
};

RunSeen runRandomStatements()
{
    std::mt19937 random(runSeed);
    const std::vector<std::string> names = runNames();
    roster.clear();
    startRoster();
    RunSeen seen;
    for (int step = 0; step < runLength && seen.firstWrong.empty(); ++step) {
        const std::string line = randomLine(random, names);
        seen.atTheCap += roster.size() == maxEntries ? 1 : 0;
        seen.clears += line == "roster.clear();" ? 1 : 0;
        std::vector<Move> moves;
        const std::string wrong = runAndCheckMoves(line, moves);
        if (!wrong.empty()) {
            std::ostringstream where;
            where << "step " << step << ", " << line << ": " << wrong;
            seen.firstWrong = where.str();
        }
        seen.withMoves += moves.empty() ? 0 : 1;
        for (const Move& move : moves) {
            seen.cases.insert(move.textbookCase);
        }
    }
    roster.clear();
    return seen;
}

TEST(ExploreMoves, ThousandsOfRandomStatementsMakeLibstdcxxsOwnTree)
{
    const RunSeen seen = runRandomStatements();
    EXPECT_EQ(seen.firstWrong, "");
    // The run went through every case of both fix-ups, to the cap and through clear.
    EXPECT_EQ(seen.cases,
        (std::set<std::string>{"attach", "red-uncle", "black-uncle-inner", "black-uncle-outer",
            "root", "unlink", "replace", "red-sibling", "black-sibling-black-nephews",
            "near-nephew-red", "far-nephew-red", "end"}));
    EXPECT_GT(seen.withMoves, static_cast<std::size_t>(runLength / 3));
    EXPECT_GT(seen.atTheCap, static_cast<std::size_t>(runLength / 60));
    EXPECT_GT(seen.clears, static_cast<std::size_t>(runLength * clearsPerMille / mille / 2));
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
        const StatementRecord record = runStatement(line);
        EXPECT_TRUE(sameTree(record.before, real));
        EXPECT_FALSE(isTheRealTree(record.before));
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
            "moves: attach \"Ada Ash\" right of \"Abe Zed\"; recolor \"Abe Zed\" black; recolor "
            "\"Dario "
            "Venn\" black; recolor \"Bea Okon\" red; recolor \"Hanne Solberg\" black; recolor "
            "\"Milo "
            "Ferris\" red; rotate right at \"Milo Ferris\"\n"},
        {"roster.erase(\"Milo Ferris\");",
            "moves: replace \"Milo Ferris\" with \"Tessa Quill\"; recolor \"Kwame Ito\" red; "
            "recolor "
            "\"Tessa Quill\" black\n"},
        {"roster.find(\"Bea Okon\");", ""},
        {"roster.insert_or_assign(\"Bea Okon\", 'F');", ""},
        {"roster.erase(\"Nobody\");", ""},
    };
    for (const auto& [line, moves] : lines) {
        SCOPED_TRACE(line);
        std::ostringstream out;
        std::ostringstream errors;
        printRecord(runStatement(line), out, errors);
        const std::string text = out.str();
        EXPECT_EQ(text.substr(std::min(text.find("moves"), text.size())), moves);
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
    const auto found = std::find_if(tree.nodes.begin(), tree.nodes.end(),
        [&name](const TreeNode& node) { return node.key == name; });
    return found == tree.nodes.end() ? tree.nodes.front() : *found;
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

const char* const notGiven = "moves not shown: worked out from the tree before, they do not give "
                             "the map's own tree after\n";

// Runs `roster["Ada Ash"] = 'B';` on the lesson's six and "Abe Zed", then
// works out its moves from `useAsBefore` as the tree before (none: a tree
// that could not be read) into `record`, and gives its printed moves line.
std::string movesFrom(const Tree* useAsBefore, Tree* realBefore, StatementRecord& record)
{
    roster.clear();
    startRoster();
    roster["Abe Zed"] = 'C';
    if (realBefore != nullptr) {
        EXPECT_EQ(readRosterTree(*realBefore), "");
    }
    record = StatementRecord{};
    record.statement = readStatement("roster[\"Ada Ash\"] = 'B';");
    record.beforeRead = useAsBefore != nullptr;
    record.before = useAsBefore != nullptr ? *useAsBefore : Tree{};
    const std::size_t sizeBefore = roster.size();
    roster[record.statement.name] = record.statement.grade;
    EXPECT_EQ(readRosterTree(record.after), "");
    EXPECT_EQ(roster.size(), sizeBefore + 1);
    recordMoves(record, [](const StatementRecord& made) {
        return insertMoves(made.before, made.statement.name, made.statement.grade);
    });
    std::ostringstream out;
    std::ostringstream errors;
    printRecord(record, out, errors);
    roster.clear();
    return out.str();
}

// The one line, and nothing kept for the page.
void expectNotShown(const std::string& out, const StatementRecord& record, const std::string& line)
{
    EXPECT_EQ(out, line);
    EXPECT_TRUE(record.changed);
    EXPECT_NE(record.unchecked, "");
    EXPECT_TRUE(record.moves.empty());
}

TEST(ExploreMoves, MovesFromATreeThatIsNotTheRealOneAreNotShown)
{
    Tree real;
    StatementRecord record;
    movesFrom(nullptr, &real, record);
    // The real tree before gives the moves: the check can pass.
    EXPECT_EQ(movesFrom(&real, nullptr, record)
                  .rfind("moves: attach \"Ada Ash\" right of \"Abe Zed\";", 0),
        0U);
    EXPECT_EQ(record.unchecked, "");

    for (const WrongTree& wrong : wrongTrees) {
        SCOPED_TRACE(wrong.what);
        Tree before = real;
        wrong.change(before);
        const std::string out = movesFrom(&before, nullptr, record);
        expectNotShown(out, record, notGiven);
    }
    // A tree that could not be read is said so, in one line too.
    const std::string out = movesFrom(nullptr, nullptr, record);
    expectNotShown(out, record, "moves not shown: this standard library's tree cannot be read\n");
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
    const auto move = [](MoveKind kind, const std::string& name) {
        Move made;
        made.kind = kind;
        made.at = name;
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
    }
}

} // namespace
