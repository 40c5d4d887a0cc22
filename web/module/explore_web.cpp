// map-explore's roster and its record of the last statement, for the page:
// the tree through the same reader as the lesson's, the names that the
// comparator noted, and the moves that the statement made, as the program
// keeps them; and the session as C++.
#include "cpp_program.h"
#include "explorer.h"
#include "moves.h"
#include "tree_json.h"

#include <emscripten/emscripten.h>

#include <cstddef>
#include <string>

using treeJson::quoted;

// The roster's tree as JSON, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rosterTree()
{
    static std::string json;
    Tree tree;
    const std::string error = readRosterTree(tree);
    json = treeJson::readJson(error, tree);
    return json.c_str();
}

// The names the last statement compared, in order, as a JSON array: the
// same list that its "compared with" line shows.
extern "C" EMSCRIPTEN_KEEPALIVE const char* comparedNamesJson()
{
    static std::string json;
    json = "[";
    for (std::size_t i = 0; i < comparedNames.size(); ++i) {
        json += (i == 0 ? "" : ",") + quoted(comparedNames[i]);
    }
    json += "]";
    return json.c_str();
}

namespace {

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

// One move, with the tree as it stands once the move is made.
std::string moveJson(const Move& move, const Tree& treeAfter)
{
    std::string json = "{\"move\":\"" + std::string(kindName(move.kind))
        + "\",\"at\":" + quoted(move.at) + ",\"text\":" + quoted(moveText(move));
    if (move.kind == MoveKind::attach) {
        json += ",\"parent\":" + quoted(move.parent) + ",\"side\":\"" + sideName(move.side) + "\"";
    } else if (move.kind == MoveKind::recolor) {
        json += std::string(",\"color\":\"") + (move.red ? "red" : "black") + "\"";
    } else if (move.kind == MoveKind::replace) {
        json += ",\"by\":" + quoted(move.by);
    }
    json += ",\"case\":" + quoted(move.textbookCase) + ",\"names\":{";
    for (std::size_t i = 0; i < move.caseNames.size(); ++i) {
        json += (i == 0 ? "" : ",") + quoted(move.caseNames[i].first) + ":"
            + quoted(move.caseNames[i].second);
    }
    return json + "},\"tree\":" + treeJson::treeJson(treeAfter) + "}";
}

} // namespace

// The last statement's moves as JSON, valid until the next call: none for a
// statement that attached or removed no node, why they are not shown when
// they could not be checked, or the real tree before it and each move with
// the tree after it. The last move's tree is the map's own: the program
// showed the moves only because they end there.
extern "C" EMSCRIPTEN_KEEPALIVE const char* movesJson()
{
    static std::string json;
    if (!lastMoves.changed) {
        json = "{\"moves\":[]}";
    } else if (!lastMoves.unchecked.empty()) {
        json = "{\"unchecked\":" + quoted(lastMoves.unchecked) + "}";
    } else {
        Tree tree = lastMoves.before;
        json = "{\"before\":" + treeJson::treeJson(tree) + ",\"moves\":[";
        for (std::size_t i = 0; i < lastMoves.moves.size(); ++i) {
            applyMove(tree, lastMoves.moves[i]);
            json += (i == 0 ? "" : ",") + moveJson(lastMoves.moves[i], tree);
        }
        json += "]}";
    }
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
