// The learner's own map: the roster, the comparator that notes every name a
// search is handed, and the running of one statement on them.
#pragma once

#include "statement.h"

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
