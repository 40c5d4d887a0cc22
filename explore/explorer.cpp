#include "explorer.h"

#include "literals.h"
#include "shown_line.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

Roster roster;
StatementRecord lastRecord;

namespace {

// The record of the statement that runs now, which the comparator notes
// into; none while no statement of the learner's runs (the start, and the
// check of a full roster).
StatementRecord* recordBeingMade = nullptr;

} // namespace

bool NotingLess::operator()(const std::string& left, const std::string& right) const
{
    if (recordBeingMade != nullptr) {
        // The map hands the comparator the name looked up and a node's name,
        // in either order. When both are the looked-up name, the node holds it.
        const std::string& lookedUp = recordBeingMade->statement.name;
        const std::string& nodeName = left == lookedUp ? right : left;
        std::vector<std::string>& compared = recordBeingMade->compared;
        if (std::find(compared.begin(), compared.end(), nodeName) == compared.end()) {
            compared.push_back(nodeName);
        }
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

namespace {

// The map after the statement: its own tree, read once, its size and the
// tree's height.
void recordAfter(StatementRecord& record)
{
    record.afterError = readRosterTree(record.after);
    record.size = roster.size();
    record.height = record.afterError.empty() ? treeHeight(record.after) : 0;
}

} // namespace

StatementRecord startRoster()
{
    // No record is being made: the start is not a statement of the learner's.
    for (const Student& student : lessonStudents) {
        roster[student.name] = student.grade;
    }
    StatementRecord record;
    record.start = true;
    recordAfter(record);
    return record;
}

void displayRoster(std::ostream& out)
{
    // Walking the map visits the names in order, whatever the order they came in.
    for (const auto& [name, grade] : roster) {
        out << name << "---->> " << grade << '\n';
    }
    out << '\n' << "The class size is " << roster.size() << "\n\n";
}

namespace {

// The answers are written as C++ values (literals.h): a name as a string
// literal, a grade as a character literal, an entry as the pair's braces.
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

// Whether the statement names a grade of its own: the assignments, insert
// and its kin.
bool namesAGrade(Action action)
{
    switch (action) {
    case Action::subscriptAssign:
    case Action::insert:
    case Action::insertOrAssign:
    case Action::emplace:
    case Action::tryEmplace:
    case Action::atAssign:
        return true;
    default:
        return false;
    }
}

// The grade of the name in the map, as C++ writes it, or "": looked up with
// no record being made, so its comparisons are not the statement's.
std::string gradeNow(const std::string& name)
{
    const auto found = roster.find(name);
    return found == roster.end() ? "" : gradeLiteral(found->second);
}

// Why the line is refused, or "": a line not understood, or a new name for
// a full roster.
Refusal refusalOf(const std::string& line, const Statement& statement)
{
    if (line.size() > maxLineBytes) {
        return {"line too long: a line holds at most " + std::to_string(maxLineBytes) + " bytes",
            false, 0};
    }
    if (statement.action == Action::notUnderstood) {
        return {"`" + shownLine(line) + "`: " + statement.reason, true, statement.at};
    }
    // A full roster takes no new name. Asking count() compares names too, but
    // those comparisons are not the statement's, which does not run: no
    // record is being made yet.
    if (insertsAMissingName(statement.action) && roster.size() >= maxEntries
        && roster.count(statement.name) == 0) {
        return {
            "the roster is full (" + std::to_string(maxEntries) + " entries); nothing was inserted",
            false, 0};
    }
    return {};
}

} // namespace

StatementRecord runStatement(const std::string& line)
{
    StatementRecord record;
    record.line = line;
    // A line too long is refused whole, unread.
    if (line.size() <= maxLineBytes) {
        record.statement = readStatement(line);
    }
    const Statement& statement = record.statement;
    if (statement.action != Action::notUnderstood && !statement.name.empty()) {
        record.nameLiteral = nameLiteral(statement.name);
    }
    if (namesAGrade(statement.action)) {
        record.gradeLiteral = gradeLiteral(statement.grade);
    }
    record.refusal = refusalOf(line, statement);
    const bool runs = record.refusal.reason.empty() && statement.action != Action::quit
        && statement.action != Action::blank;

    // The tree before is read only for a statement that may attach or
    // remove a node.
    const std::size_t sizeBefore = roster.size();
    const bool mayChangeTree
        = insertsAMissingName(statement.action) || statement.action == Action::erase;
    record.beforeRead = runs && mayChangeTree && readRosterTree(record.before).empty();
    if (runs) {
        record.gradeBefore = statement.name.empty() ? "" : gradeNow(statement.name);
        std::ostringstream shows;
        record.rule = searchRule(statement.action);
        recordBeingMade = &record;
        record.answer = answerOf(statement, shows);
        recordBeingMade = nullptr;
        record.shows = shows.str();
    }
    recordAfter(record);
    if (runs) {
        record.gradeAfter = statement.name.empty() ? "" : gradeNow(statement.name);
        const bool attached
            = insertsAMissingName(statement.action) && roster.size() == sizeBefore + 1;
        const bool removed = statement.action == Action::erase && roster.size() + 1 == sizeBefore;
        recordMoves(record, attached, removed);
        recordInterest(record);
    }
    return record;
}

void printRecord(const StatementRecord& record, std::ostream& out, std::ostream& errors)
{
    if (!record.refusal.reason.empty()) {
        errors << record.refusal.reason << '\n';
        return;
    }
    out << record.shows;
    if (!record.answer.empty()) {
        out << record.answer << '\n';
    }
    // An empty map is searched without a single comparison.
    if (!record.compared.empty()) {
        out << "compared with ";
        for (std::size_t i = 0; i < record.compared.size(); ++i) {
            out << (i == 0 ? "" : ", ") << nameLiteral(record.compared[i]);
        }
        out << '\n';
    }
    if (!record.changed) {
        return;
    }
    if (!record.unchecked.empty()) {
        out << "moves not shown: " << record.unchecked << '\n';
        return;
    }
    out << "moves: ";
    for (std::size_t i = 0; i < record.moves.size(); ++i) {
        out << (i == 0 ? "" : "; ") << moveText(record.moves[i]);
    }
    out << '\n';
}
