// The learner's own map: the roster, the comparator that notes every name a
// search is handed, and the running of one statement on them.
#pragma once

#include "moves.h"
#include "statement.h"
#include "tree.h"

#include <array>
#include <cstddef>
#include <map>
#include <ostream>
#include <string>
#include <vector>

// Compares two names exactly as std::less<std::string> does (byte by byte),
// and notes the name of the node that the map handed it beside the name
// looked up.
struct NotingLess {
    bool operator()(const std::string& left, const std::string& right) const;
};

using Roster = std::map<std::string, char, NotingLess>;

extern Roster roster;

// The name the statement looks for, set before the map is called.
extern std::string lookedUpName;

// The names of the nodes that the last statement's search compared with
// lookedUpName, each once, in the order the search met them: its way down
// the tree from the root.
extern std::vector<std::string> comparedNames;

// The roster holds at most this many students.
constexpr std::size_t maxEntries = 100;

// What the last statement did to the roster's tree, move by move.
struct StatementMoves {
    // Whether it attached or removed a node: a search, a grade change, clear
    // (which frees every node without rebalancing) and a refused line do not.
    bool changed = false;
    // Why its moves are not shown, or "" when they were checked.
    std::string unchecked;
    // The real tree before the statement ran, and the moves, worked out from
    // it, that give the real tree after it.
    Tree before;
    std::vector<Move> moves;
};

extern StatementMoves lastMoves;

// The roster's real tree, copied into `tree`: why it cannot be read (this
// standard library's tree is not one the reader knows, or it breaks a rule),
// or "" once it is read.
std::string readRosterTree(Tree& tree);

// A name as a C++ string literal, as the answers write it.
std::string nameLiteral(const std::string& name);

// The lesson's six students, in the lesson's order, with their grades.
struct Student {
    const char* name;
    char grade;
};

extern const std::array<Student, 6> lessonStudents;

// The lesson's six students, inserted in the lesson's order with the
// subscript, so that the first tree is the lesson's.
void startRoster();

// Every student in name order with the grade, and the class size, in the
// lesson's format.
void displayRoster(std::ostream& out);

// Runs one statement (not quit, not blank, and not a line left not
// understood): its answer and the names it compared go to `out`, and a
// refusal, the one line of its reason, to `errors`.
void runStatement(const Statement& statement, std::ostream& out, std::ostream& errors);

// After a statement has run on the roster whose tree was `before` (nullptr if
// it could not be read) and which held sizeBefore entries: works out the
// moves of a node it attached or removed, checks them against the roster's
// tree now, keeps them in lastMoves and writes the moves line, or the one
// line that says why they are not shown, to `out`.
void showMoves(
    const Statement& statement, const Tree* before, std::size_t sizeBefore, std::ostream& out);
