// map-explore's record of the last statement, for the page: made once by
// the program as the statement ran (explore/explorer.h), and handed over
// here as JSON, as it is; and the session as C++.
#include "cpp_program.h"
#include "explorer.h"
#include "move_json.h"
#include "moves.h"
#include "statement.h"
#include "tree_json.h"

#include <emscripten/emscripten.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace {

// The statement's form, as the Action is named in explore/statement.h.
const char* formName(Action action)
{
    switch (action) {
    case Action::subscriptAssign:
        return "subscriptAssign";
    case Action::subscript:
        return "subscript";
    case Action::insert:
        return "insert";
    case Action::insertOrAssign:
        return "insertOrAssign";
    case Action::emplace:
        return "emplace";
    case Action::tryEmplace:
        return "tryEmplace";
    case Action::at:
        return "at";
    case Action::atAssign:
        return "atAssign";
    case Action::find:
        return "find";
    case Action::count:
        return "count";
    case Action::lowerBound:
        return "lowerBound";
    case Action::upperBound:
        return "upperBound";
    case Action::erase:
        return "erase";
    case Action::clear:
        return "clear";
    case Action::size:
        return "size";
    case Action::empty:
        return "empty";
    case Action::displayRoster:
        return "displayRoster";
    case Action::iteratorSet:
        return "iteratorSet";
    case Action::iteratorRead:
        return "iteratorRead";
    case Action::iteratorGradeAssign:
        return "iteratorGradeAssign";
    case Action::iteratorCompare:
        return "iteratorCompare";
    case Action::iteratorErase:
        return "iteratorErase";
    case Action::help:
        return "help";
    case Action::quit:
        return "quit";
    case Action::blank:
        return "blank";
    case Action::notUnderstood:
        return "notUnderstood";
    }
    return "";
}

const char* roleName(Role role)
{
    switch (role) {
    case Role::inserted:
        return "inserted";
    case Role::found:
        return "found";
    case Role::heir:
        return "heir";
    case Role::parent:
        return "parent";
    case Role::compared:
        return "compared";
    case Role::none:
        break;
    }
    return "";
}

using moveJson::addField;
using moveJson::addWord;
using treeJson::addQuoted;
using treeJson::addTree;

// A text the record may not have ("" where it does not apply): null then.
void addQuotedOrNull(std::string& json, const std::string& text)
{
    if (text.empty()) {
        json += "null";
    } else {
        addQuoted(json, text);
    }
}

void addStrings(std::string& json, const std::vector<std::string>& texts)
{
    json += '[';
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i != 0) {
            json += ',';
        }
        addQuoted(json, texts[i]);
    }
    json += ']';
}

// The refusal as the one line that the program writes to standard error:
// on the page no line number stands between its name and the reason.
void addRefusal(std::string& json, const Refusal& refusal)
{
    if (refusal.reason.empty()) {
        json += "null";
        return;
    }
    json += "{\"reason\":";
    addQuoted(json, "map-explore: " + refusal.reason);
    addField(json, "at");
    json += refusal.pointsAtByte ? std::to_string(refusal.at) : "null";
    json += '}';
}

const char* hopName(HopDirection direction)
{
    switch (direction) {
    case HopDirection::up:
        return "up";
    case HopDirection::downLeft:
        return "down-left";
    case HopDirection::downRight:
        return "down-right";
    }
    return "";
}

// The iterators' fields: the walk that the statement's iterator made, each
// hop with the key it reached (null for roster.end()), as checked against
// the real iterator (empty when it was not shown); and each of the
// learner's iterators with the key it points to (null for roster.end(),
// and for one made invalid) and whether it may be used.
void addIteratorFields(std::string& json, const StatementRecord& record)
{
    json += ",\"walked\":[";
    for (std::size_t i = 0; i < record.walked.size(); ++i) {
        const Hop& hop = record.walked[i];
        json += i == 0 ? "{\"hop\":" : ",{\"hop\":";
        addWord(json, hopName(hop.direction));
        addField(json, "key");
        addQuotedOrNull(json, hop.toEnd ? "" : hop.key);
        json += '}';
    }
    json += "],\"iterators\":[";
    for (std::size_t i = 0; i < record.iterators.size(); ++i) {
        const IteratorShown& iterator = record.iterators[i];
        json += i == 0 ? "{\"name\":" : ",{\"name\":";
        addQuoted(json, iterator.name);
        addField(json, "key");
        addQuotedOrNull(json, iterator.key);
        addField(json, "valid");
        json += iterator.valid ? "true" : "false";
        json += '}';
    }
    json += ']';
}

void addRecord(std::string& json, const StatementRecord& record)
{
    const Statement& statement = record.statement;
    json += "{\"form\":";
    addWord(json, record.start ? "start" : formName(statement.action));
    addField(json, "line");
    addQuoted(json, record.line);
    addField(json, "name");
    if (record.nameLiteral.empty()) {
        json += "null";
    } else {
        addQuoted(json, statement.name);
    }
    addField(json, "nameLiteral");
    addQuotedOrNull(json, record.nameLiteral);
    addField(json, "grade");
    if (record.gradeLiteral.empty()) {
        json += "null";
    } else {
        addQuoted(json, std::string(1, statement.grade));
    }
    addField(json, "gradeLiteral");
    addQuotedOrNull(json, record.gradeLiteral);
    addField(json, "answer");
    addQuotedOrNull(json, record.answer);
    addField(json, "refusal");
    addRefusal(json, record.refusal);
    addField(json, "compared");
    addStrings(json, record.compared);
    addField(json, "before");
    if (record.beforeRead) {
        addTree(json, record.before);
    } else {
        json += "null";
    }
    json += ",\"moves\":[";
    for (std::size_t i = 0; i < record.moves.size(); ++i) {
        if (i != 0) {
            json += ',';
        }
        moveJson::addMove(json, record.moves[i]);
    }
    json += ']';
    addField(json, "unchecked");
    addQuoted(json, record.unchecked);
    addField(json, "after");
    treeJson::addRead(json, record.afterError, record.after);
    addField(json, "interest");
    if (record.role == Role::none) {
        json += "null";
    } else {
        json += "{\"key\":";
        addQuoted(json, record.interest);
        addField(json, "role");
        addWord(json, roleName(record.role));
        json += '}';
    }
    addField(json, "size");
    json += std::to_string(record.size);
    addField(json, "height");
    json += std::to_string(record.height);
    addIteratorFields(json, record);
    json += '}';
}

} // namespace

// The last statement's record as JSON, valid until the next call: the
// start's before the first statement.
extern "C" EMSCRIPTEN_KEEPALIVE const char* statementRecordJson()
{
    static std::string json;
    json.clear();
    addRecord(json, lastRecord);
    return json.c_str();
}

// The session's statements, as the page typed them into the program: the
// page writes their bytes into this room of `size` bytes, then asks for the
// program. Bytes, not a C string: a line from a link may hold a NUL byte,
// which the program reads, and refuses, as any other.
static std::string sessionInput;

extern "C" EMSCRIPTEN_KEEPALIVE char* sessionInputRoom(std::size_t size)
{
    sessionInput.assign(size, '\0');
    return sessionInput.data();
}

// The session as one C++ program, by the same generator as map-explore
// --cpp, valid until the next call: "Download as C++" gives these bytes.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sessionProgram()
{
    static std::string program;
    program = cppProgram(sessionInput);
    return program.c_str();
}
