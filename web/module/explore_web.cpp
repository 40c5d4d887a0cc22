// map-explore's roster and its record of the last search, for the page: the
// tree through the same reader as the lesson's, and the names that the
// comparator noted, as the program keeps them.
#include "cpp_program.h"
#include "explorer.h"
#include "tree_reader.h"

#include <emscripten/emscripten.h>

#include <cstddef>
#include <string>

template struct treeReader::ReachTree<Roster, &Roster::__tree_>;

// The roster's tree as JSON, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rosterTree()
{
    static std::string json;
    json = treeReader::treeJson(roster);
    return json.c_str();
}

// The names the last statement compared, in order, as a JSON array: the
// same list that its "compared with" line shows.
extern "C" EMSCRIPTEN_KEEPALIVE const char* comparedNamesJson()
{
    static std::string json;
    json = "[";
    for (std::size_t i = 0; i < comparedNames.size(); ++i) {
        json += (i == 0 ? "" : ",") + treeReader::quoted(comparedNames[i]);
    }
    json += "]";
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
