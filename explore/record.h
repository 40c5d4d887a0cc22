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

// The node a statement is about, in the tree after it.
enum class Role { none, inserted, found, heir, parent, compared };

// Everything one line did, made once as it ran: map-explore prints it as
// text (printRecord), or as JSON with --json and on the page (record_json.h).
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

// The number of nodes on the longest way down the tree.
int treeHeight(const Tree& tree);

// After a statement that attached a node (`attached`) or removed one
// (`removed`), with the trees before and after it in the record: the moves,
// each made on the tree before as it is worked out, kept only if they end at
// the tree after; or why they are not shown.
void recordMoves(StatementRecord& record, bool attached, bool removed);

// The node the statement is about, in the tree after it: the one it
// inserted or found, the erased one's heir, or else the last one its search
// compared.
void recordInterest(StatementRecord& record);
