// The statement reader: one line of the learner's C++ turned into what to do
// with the roster. It touches no map and no stream, so every line can be
// tried on it alone.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Each statement the explorer understands, and "not understood" for any other line.
enum class Action {
    subscriptAssign, // roster["Name"] = 'G';
    subscript, // roster["Name"];
    insert,
    insertOrAssign,
    emplace,
    tryEmplace,
    at,
    atAssign, // roster.at("Name") = 'G';
    find,
    count,
    lowerBound,
    upperBound,
    erase,
    clear,
    size,
    empty,
    displayRoster,
    help,
    quit,
    blank, // an empty line, spaces or only a comment: nothing to do
    notUnderstood,
};

// A statement read from a line: the action with the name and the grade that
// it names (empty and '\0' when it names none). A line not understood has
// the reason, and the place of the first byte not understood in it. A line
// understood has the place where its `//` comment starts, or its length.
struct Statement {
    Action action = Action::notUnderstood;
    std::string name;
    char grade = '\0';
    std::string reason;
    std::size_t at = 0;
    std::size_t commentAt = 0;
};

// One form of statement as help shows it; "Name" and 'G' stand for any name
// and grade.
struct Form {
    const char* text;
    Action action;
};

extern const std::vector<Form> statementForms;

// Whether the statement inserts its name when the map does not hold it: the
// subscript, insert and its kin do; at, find and the rest only ask.
bool insertsAMissingName(Action action);

// A name holds 1 to this many bytes once its escapes are read.
constexpr std::size_t maxNameBytes = 40;

// A line holds at most this many bytes; a longer one is refused whole.
constexpr std::size_t maxLineBytes = 200;

Statement readStatement(const std::string& line);
