#include "explorer.h"

#include "iterators.h"
#include "literals.h"
#include "shown_line.h"
#include "utf8.h"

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
            const int order = lookedUp.compare(nodeName);
            recordBeingMade->comparedOrder.push_back(order < 0 ? -1 : order > 0 ? 1 : 0);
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

// The answers are written as C++ values (literals.h): a name as a string
// literal, a grade as a character literal, an entry as the pair's braces.
std::string entryLiteral(const Roster::value_type& entry)
{
    return "{" + nameLiteral(entry.first) + ", " + gradeLiteral(entry.second) + "}";
}

std::string positionLiteral(Roster::const_iterator position)
{
    const bool atEnd = position == roster.end();
    recordBeingMade->answerIsEnd = atEnd;
    return atEnd ? "roster.end()" : entryLiteral(*position);
}

namespace {

std::string boolLiteral(bool value)
{
    return value ? "true" : "false";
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
            recordBeingMade->thrown = "std::out_of_range";
            return recordBeingMade->thrown + ": " + error.what();
        }
    case Action::find:
        return positionLiteral(roster.find(name));
    case Action::count:
        // 1 or 0: a map holds each name at most once.
        return std::to_string(roster.count(name));
    case Action::lowerBound:
        // The first entry whose name is not before this one.
        return positionLiteral(roster.lower_bound(name));
    case Action::upperBound:
        // The first entry whose name comes after this one.
        return positionLiteral(roster.upper_bound(name));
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
    case Action::iteratorSet:
    case Action::iteratorRead:
    case Action::iteratorGradeAssign:
    case Action::iteratorCompare:
    case Action::iteratorErase:
        return runIteratorStatement(statement);
    case Action::help:
        // The iterators' forms come after the map's, before help and quit.
        for (const Form& form : statementForms) {
            if (form.action == Action::help) {
                for (const char* iteratorForm : iteratorForms) {
                    out << iteratorForm << '\n';
                }
            }
            out << form.text << '\n';
        }
        out << "moves: after a statement that attaches or removes a node, how the tree "
               "rebalanced\n"
               "walked: after a statement that moves an iterator, its hops along the tree\n";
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
    case Action::iteratorGradeAssign:
        return true;
    default:
        return false;
    }
}

// The line with each byte that is not part of well-formed UTF-8 written as
// U+FFFD: the record's line is text, written as JSON.
std::string wellFormed(const std::string& line)
{
    std::string text;
    for (std::size_t pos = 0; pos < line.size();) {
        const std::size_t length = utf8Length(line, pos);
        text += length == 0 ? std::string("\xEF\xBF\xBD") : line.substr(pos, length);
        pos += length == 0 ? 1 : length;
    }
    return text;
}

// The grade of the name in the map, as C++ writes it, or "": looked up with
// no record being made, so its comparisons are not the statement's.
std::string gradeNow(const std::string& name)
{
    const auto found = roster.find(name);
    return found == roster.end() ? "" : gradeLiteral(found->second);
}

// The moves of a statement that attached its name: the subscript alone adds
// it with the grade '\0'.
std::vector<Move> insertedMoves(const StatementRecord& record)
{
    const Statement& statement = record.statement;
    const char grade = statement.action == Action::subscript ? '\0' : statement.grade;
    return insertMoves(record.before, statement.name, grade);
}

std::vector<Move> erasedMoves(const StatementRecord& record)
{
    return eraseMoves(record.before, record.statement.name);
}

// Why the line is refused, or "": a line not understood, a new name for a
// full roster, or an iterator statement that C++ does not define.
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
    // An iterator used where C++ leaves it undefined runs nothing either.
    return {iteratorRefusal(statement), false, 0};
}

// After a statement that ran: the name's grade now, the moves of the node
// it attached or removed, and the node it is about.
void recordChanges(StatementRecord& record, std::size_t sizeBefore)
{
    const Statement& statement = record.statement;
    record.gradeAfter = statement.name.empty() ? "" : gradeNow(statement.name);
    if (insertsAMissingName(statement.action) && roster.size() == sizeBefore + 1) {
        recordMoves(record, insertedMoves);
    } else if (erases(statement) && roster.size() + 1 == sizeBefore) {
        recordMoves(record, erasedMoves);
    }
    recordInterest(record);
}

} // namespace

StatementRecord runStatement(const std::string& line)
{
    StatementRecord record;
    record.line = wellFormed(line);
    ++linesRead;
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
    const bool mayChangeTree = insertsAMissingName(statement.action) || erases(statement);
    std::string beforeError = "not read";
    if (runs && mayChangeTree) {
        beforeError = readRosterTree(record.before);
        record.beforeRead = beforeError.empty();
    }
    // An iterator moves on the tree as it is: read before it moves, as the
    // tree before an erase is.
    Tree walkTree;
    const bool walks = runs && walksTheTree(statement);
    if (walks && !mayChangeTree) {
        beforeError = readRosterTree(walkTree);
    }
    if (runs) {
        invalidateIterators(statement);
        // erase(it) removes the node that the iterator points to: its name
        // is the one whose node goes, as for erase("Name").
        if (erases(statement) && statement.action != Action::erase) {
            record.statement.name = erasedKey(statement);
            record.nameLiteral = nameLiteral(record.statement.name);
        }
        record.gradeBefore = statement.name.empty() ? "" : gradeNow(statement.name);
        std::ostringstream shows;
        record.rule = searchRule(searchingAction(statement));
        recordBeingMade = &record;
        record.answer = answerOf(statement, shows);
        recordBeingMade = nullptr;
        record.shows = shows.str();
    }
    recordAfter(record);
    if (walks) {
        recordWalk(record, mayChangeTree ? record.before : walkTree, beforeError);
    }
    if (runs) {
        recordChanges(record, sizeBefore);
    }
    record.iterators = shownIterators();
    return record;
}

namespace {

std::string counted(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The hops, or for displayRoster how many, over how many edges: each edge
// is gone down once and up once by a walk through the whole tree.
void printWalk(const StatementRecord& record, std::ostream& out)
{
    if (!record.walks) {
        return;
    }
    if (!record.walkUnchecked.empty()) {
        out << "walked not shown: " << record.walkUnchecked << '\n';
        return;
    }
    if (record.statement.action == Action::displayRoster) {
        const auto alongEdges = std::count_if(
            record.walked.begin(), record.walked.end(), [](const Hop& hop) { return !hop.toEnd; });
        out << "walked: " << counted(record.walkedEntries, "entry", "entries") << " in name order, "
            << counted(static_cast<std::size_t>(alongEdges), "hop", "hops") << " along the tree's "
            << counted(record.treeEdges, "edge", "edges") << '\n';
        return;
    }
    out << "walked: ";
    for (std::size_t i = 0; i < record.walked.size(); ++i) {
        out << (i == 0 ? "" : "; ") << hopText(record.walked[i]);
    }
    out << '\n';
}

} // namespace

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
    printWalk(record, out);
    const std::string moves = movesLine(record);
    if (!moves.empty()) {
        out << moves << '\n';
    }
}
