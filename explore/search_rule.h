// How far a search of the map goes, which is the standard library's own
// choice: the one place that knows this build's library and what each of
// its searches does.
#pragma once

#include "statement.h"

enum class SearchRule {
    // The statement made no search.
    none,
    // On past the node holding the name, down to a leaf: left at each node
    // that is not less than the name, right at each that is. The last node
    // not less than the name (the lower bound) decides.
    leafLeft,
    // Down to a leaf too, but right at each node that is not greater than
    // the name, left at each that is: the first node greater than the name
    // (the upper bound) is the last one where it went left.
    leafRight,
    // erase's equal_range: down to the node holding the name, then on down
    // both subtrees below it, for the first entry not less than the name and
    // the first greater.
    bothSubtrees,
    // Down to the node holding the name, and no further: a leaf only when
    // the map does not hold it.
    stopsAtName,
};

// The member whose search the statement makes: an iterator set from
// roster.find("Name") or a bound searches as that member does; any other
// statement is its own.
Action searchingAction(const Statement& statement);

// The member function that makes the search, as C++ names it ("find",
// "operator[]", "lower_bound", ...), or nullptr for a statement that
// searches for no name.
const char* searchMember(Action action);

// The rule this build's library follows for the statement's search; none
// for a statement that searches for no name, and for a library that
// map-explore does not know.
SearchRule searchRule(Action action);

// The rule as the record names it: "leaf-left", "leaf-right",
// "both-subtrees" or "stops-at-name"; nullptr for none.
const char* searchRuleName(SearchRule rule);

// This build's standard library: "libstdc++" (g++, MinGW), "libc++" (clang's,
// and the web page's), or nullptr for another.
const char* standardLibrary();
