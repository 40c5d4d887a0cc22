// The learner's own iterators on the roster: each one the map's own
// iterator, kept with the line that set it and, once an erase or a clear has
// made it invalid, what did; the statements that use them; and the hops that
// ++ and -- make along the real tree, which the record carries (record.h).
#pragma once

#include "explorer.h"
#include "record.h"
#include "statement.h"
#include "tree.h"

#include <string>
#include <vector>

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
