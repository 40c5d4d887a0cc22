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
    // The learner's own iterators: auto it = ...; it = ...; ++it; and the
    // rest that set one; it->first; and the rest that read its entry;
    // it->second = 'G'; it == jt; and roster.erase(it);
    iteratorSet,
    iteratorRead,
    iteratorGradeAssign,
    iteratorCompare,
    iteratorErase,
    help,
    quit,
    blank, // an empty line, spaces or only a comment: nothing to do
    notUnderstood,
};

// Where an iterator statement sets its iterator from: one of the map's
// members (find and the bounds with the statement's name), or another
// iterator (`from`), as it is, one entry on or back, or the entry after the
// one that roster.erase(from) removes.
enum class Source { none, begin, end, find, lowerBound, upperBound, copy, next, prev, erase };

// What `it->first;` and its kin read: the whole entry, its name or its grade.
enum class Member { entry, key, grade };

// One side of `==` or `!=`: an iterator by its name, or roster.begin() or
// roster.end() (Source::copy, begin or end).
struct Operand {
    Source source = Source::none;
    std::string iterator;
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
    // An iterator statement: the iterator it sets or reads, whether it
    // declares it (auto), where it is set from, what it reads, and the two
    // sides that it compares, with whether it asks `==`; `written` is the
    // operator as typed (`++`, `std::next`, `->`, `*`, ...).
    std::string iterator;
    bool declares = false;
    Source source = Source::none;
    std::string from;
    // std::next(roster.begin()) and std::prev(roster.end()) start from a
    // member of the map instead: Source::begin or Source::end, `from` empty.
    Source fromMember = Source::none;
    Member member = Member::entry;
    Operand left;
    Operand right;
    bool equal = true;
    std::string written;
};

// The iterator forms, as help lists them after the others: "it" and "jt"
// stand for any iterator's name.
extern const std::vector<const char*> iteratorForms;

// Why `word` cannot name an iterator (a keyword, a name the map, the program
// or its headers already use), or "" when it can.
std::string whyNotAnIteratorName(const std::string& word);

// The learner keeps at most this many iterators at once.
constexpr std::size_t maxIterators = 8;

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
