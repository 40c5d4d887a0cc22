// map-explore's record of the last statement, for the page: made once by
// the program as the statement ran (explore/explorer.h), and handed over
// here as JSON, as it is; and the session as C++.
#include "cpp_program.h"
#include "explorer.h"
#include "moves.h"
#include "statement.h"
#include "tree_json.h"

#include <emscripten/emscripten.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

using treeJson::quoted;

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

const char* kindName(MoveKind kind)
{
    switch (kind) {
    case MoveKind::attach:
        return "attach";
    case MoveKind::recolor:
        return "recolor";
    case MoveKind::rotateLeft:
        return "rotate-left";
    case MoveKind::rotateRight:
        return "rotate-right";
    case MoveKind::unlink:
        return "unlink";
    case MoveKind::replace:
        return "replace";
    }
    return "";
}

const char* sideName(Side side)
{
    switch (side) {
    case Side::left:
        return "left";
    case Side::right:
        return "right";
    case Side::root:
        return "root";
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

// A text the record may not have ("" where it does not apply): null then.
std::string quotedOrNull(const std::string& text)
{
    return text.empty() ? "null" : quoted(text);
}

std::string stringsJson(const std::vector<std::string>& texts)
{
    std::string json = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        json += (i == 0 ? "" : ",") + quoted(texts[i]);
    }
    return json + "]";
}

// One move, with the tree it left as the program worked it out.
std::string moveJson(const Move& move)
{
    const bool attach = move.kind == MoveKind::attach;
    std::string json = "{\"move\":\"" + std::string(kindName(move.kind))
        + "\",\"at\":" + quoted(move.at) + ",\"text\":" + quoted(moveText(move));
    json += ",\"parent\":" + (attach ? quotedOrNull(move.parent) : "null");
    json += ",\"side\":" + (attach ? "\"" + std::string(sideName(move.side)) + "\"" : "null");
    json += ",\"color\":"
        + std::string(move.kind != MoveKind::recolor ? "null"
                : move.red                           ? "\"red\""
                                                     : "\"black\"");
    json += ",\"by\":" + (move.kind == MoveKind::replace ? quoted(move.by) : "null");
    json += ",\"case\":" + quoted(move.textbookCase) + ",\"names\":{";
    for (std::size_t i = 0; i < move.caseNames.size(); ++i) {
        json += (i == 0 ? "" : ",") + quoted(move.caseNames[i].first) + ":"
            + quoted(move.caseNames[i].second);
    }
    return json + "},\"says\":" + quoted(move.says) + ",\"tree\":" + treeJson::treeJson(move.tree)
        + "}";
}

// The refusal as the one line that the program writes to standard error:
// on the page no line number stands between its name and the reason.
std::string refusalJson(const Refusal& refusal)
{
    if (refusal.reason.empty()) {
        return "null";
    }
    return "{\"reason\":" + quoted("map-explore: " + refusal.reason)
        + ",\"at\":" + (refusal.pointsAtByte ? std::to_string(refusal.at) : "null") + "}";
}

std::string recordJson(const StatementRecord& record)
{
    const Statement& statement = record.statement;
    const bool hasGrade = !record.gradeLiteral.empty();
    std::string json
        = "{\"form\":\"" + std::string(record.start ? "start" : formName(statement.action)) + "\"";
    json += ",\"line\":" + quoted(record.line);
    json += ",\"name\":" + (record.nameLiteral.empty() ? "null" : quoted(statement.name));
    json += ",\"nameLiteral\":" + quotedOrNull(record.nameLiteral);
    json += ",\"grade\":" + (hasGrade ? quoted(std::string(1, statement.grade)) : "null");
    json += ",\"gradeLiteral\":" + quotedOrNull(record.gradeLiteral);
    json += ",\"answer\":" + quotedOrNull(record.answer);
    json += ",\"refusal\":" + refusalJson(record.refusal);
    json += ",\"compared\":" + stringsJson(record.compared);
    json += ",\"before\":" + (record.beforeRead ? treeJson::treeJson(record.before) : "null");
    json += ",\"moves\":[";
    for (std::size_t i = 0; i < record.moves.size(); ++i) {
        json += (i == 0 ? "" : ",") + moveJson(record.moves[i]);
    }
    json += "],\"unchecked\":" + quoted(record.unchecked);
    json += ",\"after\":" + treeJson::readJson(record.afterError, record.after);
    json += ",\"interest\":"
        + (record.role == Role::none ? std::string("null")
                                     : "{\"key\":" + quoted(record.interest) + ",\"role\":\""
                    + roleName(record.role) + "\"}");
    json += ",\"size\":" + std::to_string(record.size);
    json += ",\"height\":" + std::to_string(record.height);
    return json + "}";
}

} // namespace

// The last statement's record as JSON, valid until the next call: the
// start's before the first statement.
extern "C" EMSCRIPTEN_KEEPALIVE const char* statementRecordJson()
{
    static std::string json;
    json = recordJson(lastRecord);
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
