// The learner's own map: the roster, the comparator that notes every name a
// search is handed, and the running of one statement on them, which gives
// back the statement's record.
#pragma once

#include "record.h"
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

// An entry as C++ writes the pair: {"Kwame Ito", 'B'}.
std::string entryLiteral(const Roster::value_type& entry);

// A position as map-explore answers it: the entry it points to, or
// roster.end() (a search that found no entry, an iterator past the last),
// which the record of the statement that runs says as well (answerIsEnd).
std::string positionLiteral(Roster::const_iterator position);

// Reads one line (at most maxLineBytes, or it is refused whole) and runs its
// statement on the roster: quit, a blank line and a line not understood run
// nothing.
StatementRecord runStatement(const std::string& line);

// The record as map-explore writes it: what the statement shows, its
// answer, the names it compared and its moves (or the line that says why
// they are not shown) to `out`; a refusal, the one line of its reason, to
// `errors`.
void printRecord(const StatementRecord& record, std::ostream& out, std::ostream& errors);
