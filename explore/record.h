// The record of one statement run on a roster: what it read, answered,
// compared and changed, with the trees before and after it. map-explore
// makes one for each line it runs (explorer.h), the page's lesson one for
// each change to its own map (web/module/lesson_tree.cpp); both are written
// out by the same functions (record_json.h).
#pragma once

#include "moves.h"
#include "search_rule.h"
#include "statement.h"
#include "tree.h"

#include <cstddef>
#include <string>
#include <vector>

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
// text (printRecord), or as JSON with --json and on the page (record_json.h).
struct StatementRecord {
    // The lesson's six, inserted before any statement: the start, with no line.
    bool start = false;
    // The line as read, each byte of it that is not part of well-formed
    // UTF-8 (a refused line's) as U+FFFD, as a browser decodes it.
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
    // Whether that value is the position roster.end(): a find or a bound
    // that found no entry.
    bool answerIsEnd = false;
    // The exception that the statement threw, as C++ names its type ("" for
    // none): map-explore catches it and answers with it, where a program
    // leaves the rest of its block for the handler, or ends.
    std::string thrown;
    // The names of the nodes that its search compared with the name looked
    // up, each once, in the order the search met them: its way down the
    // tree from the root.
    std::vector<std::string> compared;
    // For each of them, how the name looked up sorts against it, as the
    // map's std::less<std::string> told the search: -1 before it (the way
    // down goes left), 0 the same name, 1 after it (right).
    std::vector<int> comparedOrder;
    // How far its search went, as this build's library searches: none for a
    // statement that made no search (a refused line too).
    SearchRule rule = SearchRule::none;
    // The name's grade as C++ writes it, before the statement ran and after
    // it ("" while the map does not hold the name).
    std::string gradeBefore;
    std::string gradeAfter;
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
    // Where the shown walk started (the iterator's node before it moved,
    // the root for displayRoster; "" for roster.end()), and the iterator
    // that it moved ("" where the statement keeps none, as erase(it)).
    std::string walkFrom;
    std::string walkIterator;
    // Whether the walk went back, as a -- does: to the name before.
    bool walkBack = false;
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

// Whether the statement may remove a node: roster.erase("Name"), or an
// erase by iterator.
bool erases(const Statement& statement);

// The number of nodes on the longest way down the tree.
int treeHeight(const Tree& tree);

// The moves of a statement, worked out from the tree before it (insertMoves
// or eraseMoves, moves.h).
using MovesFrom = std::vector<Move> (*)(const StatementRecord& record);

// After a statement that attached or removed a node, with the trees before
// and after it in the record: the moves that `movesFrom` works out, each
// made on the tree before as it is worked out, kept only if they end at the
// tree after; or why they are not shown.
void recordMoves(StatementRecord& record, MovesFrom movesFrom);

// The node the statement is about, in the tree after it: the one it
// inserted or found, the erased one's heir, or else the last one its search
// compared.
void recordInterest(StatementRecord& record);

// The line that map-explore prints of the statement's moves: `moves: ` and
// each move, or `moves not shown: ` and why; "" for a statement that
// attached or removed no node.
std::string movesLine(const StatementRecord& record);
