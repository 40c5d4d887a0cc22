// The learner's own map: the roster, the comparator that notes every name a
// search is handed, and the running of one statement on them, which gives
// back the statement's record.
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
// and notes, in the record being made, the name of the node that the map
// handed it beside the name looked up.
struct NotingLess {
    bool operator()(const std::string& left, const std::string& right) const;
};

using Roster = std::map<std::string, char, NotingLess>;

extern Roster roster;

// The roster holds at most this many students.
constexpr std::size_t maxEntries = 100;

// Why a line was refused, and the byte of it that the reason points at.
struct Refusal {
    // The one line that map-explore writes after its name; "" when the line
    // was not refused.
    std::string reason;
    bool pointsAtByte = false;
    std::size_t at = 0;
};

// One hop of an iterator along the tree: up to the parent, or down to the
// left or the right child, and the key of the node it reaches; `toEnd` for
// the hop up from the root to roster.end(), which holds no entry.
enum class HopDirection { up, downLeft, downRight };

struct Hop {
    HopDirection direction = HopDirection::up;
    std::string key;
    bool toEnd = false;
};

// A learner's iterator as the record shows it after the statement: where it
// points (`atEnd` for roster.end()), and whether it may still be used.
struct IteratorShown {
    std::string name;
    std::string key;
    bool atEnd = false;
    bool valid = true;
};

// The node a statement is about, in the tree after it.
enum class Role { none, inserted, found, heir, parent, compared };

// Everything one line did, made once as it ran: map-explore prints it as
// text (printRecord), and the page's module hands it over as it is.
struct StatementRecord {
    // The lesson's six, inserted before any statement: the start, with no line.
    bool start = false;
    std::string line;
    // The statement as read, with its name and grade as C++ literals ("" for
    // a statement that names none).
    Statement statement;
    std::string nameLiteral;
    std::string gradeLiteral;
    Refusal refusal;
    // What the statement writes itself (the roster's listing, help), then
    // its value as C++ writes it ("" for a statement with no value).
    std::string shows;
    std::string answer;
    // The names of the nodes that its search compared with the name looked
    // up, each once, in the order the search met them: its way down the
    // tree from the root.
    std::vector<std::string> compared;
    // Whether it attached or removed a node: a search, a grade change, clear
    // (which frees every node without rebalancing) and a refused line do not.
    bool changed = false;
    // The hops that the statement's iterator made along the tree read before
    // it (an iterator moved, or the whole listing of displayRoster), shown
    // only when they end where the real iterator did; or why they are not.
    bool walks = false;
    std::vector<Hop> walked;
    std::string walkUnchecked;
    // displayRoster's walk: the entries it visited in name order, and the
    // tree's edges.
    std::size_t walkedEntries = 0;
    std::size_t treeEdges = 0;
    // The learner's iterators after the statement, in the order declared.
    std::vector<IteratorShown> iterators;
    // The real tree before, read only for a statement that may attach or
    // remove a node.
    bool beforeRead = false;
    Tree before;
    // Its moves, each with the tree it leaves, worked out from the tree
    // before and checked against the tree after; or why they are not shown.
    std::vector<Move> moves;
    std::string unchecked;
    // The map's own tree after the statement, or why it cannot be read.
    Tree after;
    std::string afterError;
    // The node the statement is about, and its part.
    std::string interest;
    Role role = Role::none;
    std::size_t size = 0;
    int height = 0;
};

// A learner's iterator: the map's own iterator (roster.end() is kept as
// `atEnd`, not as the end's iterator), the line that set it last, and, once
// the erase of its node or a clear has made it invalid, what did and on
// which line.
struct LearnerIterator {
    std::string name;
    Roster::iterator position;
    bool atEnd = false;
    bool valid = true;
    unsigned long setOn = 0;
    std::string invalidatedBy;
    unsigned long invalidatedOn = 0;
};

extern std::vector<LearnerIterator> learnerIterators;

// The lines that runStatement has read: the number of the line that runs.
extern unsigned long linesRead;

// Everything a session of map-explore keeps: its roster, its iterators and
// its lines. swapExplorer swaps it with the one in use, so that another
// session (the one that --cpp writes out) runs on the same code without
// touching this one; a swap keeps every iterator to a node valid.
struct ExplorerState {
    Roster roster;
    std::vector<LearnerIterator> iterators;
    unsigned long lines = 0;
};

void swapExplorer(ExplorerState& other);

// Why an iterator statement may not run, one sentence (an iterator not
// declared, or used where C++ leaves it undefined), or "" when it may.
std::string iteratorRefusal(const Statement& statement);

// Runs an iterator statement that may run, and gives its answer. The
// erases mark every other iterator to the erased node invalid.
std::string runIteratorStatement(const Statement& statement);

// The name of the node that roster.erase(it) removes: the entry of `it`.
std::string erasedKey(const Statement& statement);

// Before roster.erase("Name") or roster.clear() runs: marks the iterators
// that it invalidates.
void invalidateIterators(const Statement& statement);

// Whether the statement moves an iterator along the tree (++, --,
// std::next, std::prev, an erase by iterator) or walks all of it
// (displayRoster), which the record then gives the hops of.
bool walksTheTree(const Statement& statement);

// The hops of the statement run last, worked out on `tree` (the tree read
// before it; `treeError` says why it could not be read) from where its
// iterator was before, each made on the tree, and kept only where they end
// at the entry that the real iterator reached.
void recordWalk(StatementRecord& record, const Tree& tree, const std::string& treeError);

// The iterators as the record shows them.
std::vector<IteratorShown> shownIterators();

// One hop as map-explore writes it: up to "Bea Okon", down left to ...
std::string hopText(const Hop& hop);

// The record of the line run last, or the start's until a line has run:
// what the page's module hands over once the program waits.
extern StatementRecord lastRecord;

// The roster's real tree, copied into `tree`: why it cannot be read (this
// standard library's tree is not one the reader knows, or it breaks a rule),
// or "" once it is read.
std::string readRosterTree(Tree& tree);

// The lesson's six students, in the lesson's order, with their grades.
struct Student {
    const char* name;
    char grade;
};

extern const std::array<Student, 6> lessonStudents;

// The lesson's six students, inserted in the lesson's order with the
// subscript, so that the first tree is the lesson's: the start's record.
StatementRecord startRoster();

// Every student in name order with the grade, and the class size, in the
// lesson's format.
void displayRoster(std::ostream& out);

// Reads one line (at most maxLineBytes, or it is refused whole) and runs its
// statement on the roster: quit, a blank line and a line not understood run
// nothing.
StatementRecord runStatement(const std::string& line);

// After a statement has run that may have attached or removed a node, with
// the tree before and the tree after in the record: works out the moves,
// each made on the tree before as it is worked out, and keeps them only if
// they end at the tree after.
void recordMoves(StatementRecord& record, std::size_t sizeBefore);

// The record as map-explore writes it: what the statement shows, its
// answer, the names it compared and its moves (or the line that says why
// they are not shown) to `out`; a refusal, the one line of its reason, to
// `errors`.
void printRecord(const StatementRecord& record, std::ostream& out, std::ostream& errors);
