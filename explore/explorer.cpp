#include "explorer.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

Roster roster;
std::string lookedUpName;
std::vector<std::string> comparedNames;
StatementMoves lastMoves;

bool NotingLess::operator()(const std::string& left, const std::string& right) const
{
    // The map hands the comparator the name looked up and a node's name, in
    // either order. When both are the looked-up name, the node holds it.
    const std::string& nodeName = left == lookedUpName ? right : left;
    if (std::find(comparedNames.begin(), comparedNames.end(), nodeName) == comparedNames.end()) {
        comparedNames.push_back(nodeName);
    }
    return left < right;
}

const std::array<Student, 6> lessonStudents{{
    {"Tessa Quill", 'B'},
    {"Bea Okon", 'A'},
    {"Milo Ferris", 'C'},
    {"Hanne Solberg", 'A'},
    {"Kwame Ito", 'B'},
    {"Dario Venn", 'D'},
}};

void startRoster()
{
    for (const Student& student : lessonStudents) {
        roster[student.name] = student.grade;
    }
    // The start is not a statement of the learner's.
    comparedNames.clear();
}

void displayRoster(std::ostream& out)
{
    // Walking the map visits the names in order, whatever the order they came in.
    for (const auto& [name, grade] : roster) {
        out << name << "---->> " << grade << '\n';
    }
    out << '\n' << "The class size is " << roster.size() << "\n\n";
}

// The answers are written as C++ values: a name as a string literal, a grade
// as a character literal, an entry as the pair's braces.
std::string nameLiteral(const std::string& name)
{
    std::string literal = "\"";
    for (const char byte : name) {
        if (byte == '"' || byte == '\\') {
            literal += '\\';
        }
        literal += byte;
    }
    return literal + '"';
}

namespace {

std::string gradeLiteral(char grade)
{
    if (grade == '\0') {
        return R"('\0')";
    }
    if (grade == '\'' || grade == '\\') {
        return std::string("'\\") + grade + "'";
    }
    return std::string("'") + grade + "'";
}

std::string entryLiteral(const Roster::value_type& entry)
{
    return "{" + nameLiteral(entry.first) + ", " + gradeLiteral(entry.second) + "}";
}

std::string boolLiteral(bool value)
{
    return value ? "true" : "false";
}

// An iterator is shown as the entry it points to, or as the end.
std::string iteratorLiteral(Roster::const_iterator position)
{
    return position == roster.end() ? "roster.end()" : entryLiteral(*position);
}

// insert and its kin give the entry with that name and whether they inserted it.
std::string insertedLiteral(const std::pair<Roster::iterator, bool>& result)
{
    return "{" + entryLiteral(*result.first) + ", " + boolLiteral(result.second) + "}";
}

// The grade that an inserting statement gives a name it adds: the
// subscript alone adds it with '\0'.
char gradeOfNewEntry(const Statement& statement)
{
    return statement.action == Action::subscript ? '\0' : statement.grade;
}

// What the statement's expression gives, as C++ would write it; empty for a
// statement with no value (it writes what it shows itself).
std::string answerOf(const Statement& statement, std::ostream& out)
{
    const std::string& name = statement.name;
    const char grade = statement.grade;
    switch (statement.action) {
    case Action::subscriptAssign:
        // The subscript finds the entry, or inserts one holding '\0'; the
        // assignment then stores the grade in it.
        return gradeLiteral(roster[name] = grade);
    case Action::subscript:
        // Only reading, yet it inserts a missing name, with the grade '\0'.
        return gradeLiteral(roster[name]);
    case Action::insert:
        // Inserts only a missing name; a name already there keeps its grade.
        return insertedLiteral(roster.insert({name, grade}));
    case Action::insertOrAssign:
        return insertedLiteral(roster.insert_or_assign(name, grade));
    case Action::emplace:
        return insertedLiteral(roster.emplace(name, grade));
    case Action::tryEmplace:
        return insertedLiteral(roster.try_emplace(name, grade));
    case Action::at:
    case Action::atAssign:
        // at never inserts: for a missing name it throws instead.
        try {
            char& found = roster.at(name);
            if (statement.action == Action::atAssign) {
                found = grade;
            }
            return gradeLiteral(found);
        } catch (const std::out_of_range& error) {
            return std::string("std::out_of_range: ") + error.what();
        }
    case Action::find:
        return iteratorLiteral(roster.find(name));
    case Action::count:
        // 1 or 0: a map holds each name at most once.
        return std::to_string(roster.count(name));
    case Action::lowerBound:
        // The first entry whose name is not before this one.
        return iteratorLiteral(roster.lower_bound(name));
    case Action::upperBound:
        // The first entry whose name comes after this one.
        return iteratorLiteral(roster.upper_bound(name));
    case Action::erase:
        // How many entries it removed: 1, or 0 for a name not there.
        return std::to_string(roster.erase(name));
    case Action::clear:
        roster.clear();
        return "";
    case Action::size:
        // The map keeps its size: no walk, no comparison.
        return std::to_string(roster.size());
    case Action::empty:
        return boolLiteral(roster.empty());
    case Action::displayRoster:
        displayRoster(out);
        return "";
    case Action::help:
        for (const Form& form : statementForms) {
            out << form.text << '\n';
        }
        out << "moves: after a statement that attaches or removes a node, how the tree "
               "rebalanced\n";
        return "";
    case Action::quit:
    case Action::blank:
    case Action::notUnderstood:
        break;
    }
    return "";
}

} // namespace

void runStatement(const Statement& statement, std::ostream& out, std::ostream& errors)
{
    lookedUpName = statement.name;
    lastMoves = {};

    // A full roster takes no new name. Asking count() compares names too, but
    // those comparisons are not the statement's, which may not run at all:
    // the record starts afresh after it.
    const bool full = insertsAMissingName(statement.action) && roster.size() >= maxEntries
        && roster.count(statement.name) == 0;
    comparedNames.clear();
    if (full) {
        errors << "the roster is full (" << maxEntries << " entries); nothing was inserted\n";
        return;
    }

    // The tree before is read only for a statement that may attach or
    // remove a node.
    const std::size_t sizeBefore = roster.size();
    Tree before;
    const bool mayChangeTree
        = insertsAMissingName(statement.action) || statement.action == Action::erase;
    const bool beforeRead = mayChangeTree && readRosterTree(before).empty();

    const std::string answer = answerOf(statement, out);
    if (!answer.empty()) {
        out << answer << '\n';
    }
    // An empty map is searched without a single comparison.
    if (!comparedNames.empty()) {
        out << "compared with ";
        for (std::size_t i = 0; i < comparedNames.size(); ++i) {
            out << (i == 0 ? "" : ", ") << nameLiteral(comparedNames[i]);
        }
        out << '\n';
    }
    showMoves(statement, beforeRead ? &before : nullptr, sizeBefore, out);
}

void showMoves(
    const Statement& statement, const Tree* before, std::size_t sizeBefore, std::ostream& out)
{
    lastMoves = {};
    const bool attached = insertsAMissingName(statement.action) && roster.size() == sizeBefore + 1;
    const bool removed = statement.action == Action::erase && roster.size() + 1 == sizeBefore;
    if (!attached && !removed) {
        return;
    }
    lastMoves.changed = true;
    Tree after;
    if (before == nullptr || !readRosterTree(after).empty()) {
        lastMoves.unchecked = "this standard library's tree cannot be read";
    } else {
        lastMoves.before = *before;
        lastMoves.moves = attached
            ? insertMoves(*before, statement.name, gradeOfNewEntry(statement))
            : eraseMoves(*before, statement.name);
        // Only moves that end at the map's own tree are shown.
        if (!movesGive(*before, lastMoves.moves, after)) {
            lastMoves.unchecked
                = "worked out from the tree before, they do not give the map's own tree after";
            lastMoves.moves.clear();
        }
    }
    if (!lastMoves.unchecked.empty()) {
        out << "moves not shown: " << lastMoves.unchecked << '\n';
        return;
    }
    out << "moves: ";
    for (std::size_t i = 0; i < lastMoves.moves.size(); ++i) {
        out << (i == 0 ? "" : "; ") << moveText(lastMoves.moves[i]);
    }
    out << '\n';
}
