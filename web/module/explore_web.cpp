// map-explore's record of the last statement, for the page: made once by
// the program as the statement ran (explore/explorer.h), and handed over
// here as JSON by the writer of map-explore --json (explore/record_json.h);
// and the session as C++.
#include "cpp_program.h"
#include "explorer.h"
#include "record_json.h"

#include <emscripten/emscripten.h>

#include <cstddef>
#include <string>

// The last statement's record as JSON, valid until the next call: the
// start's before the first statement.
extern "C" EMSCRIPTEN_KEEPALIVE const char* statementRecordJson()
{
    static std::string json;
    json.clear();
    addRecordJson(json, lastRecord);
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
