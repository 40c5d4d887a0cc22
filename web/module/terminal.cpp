// The platform piece of map-explore, for the page: its standard input is the
// page's field, one finished statement a line, never a terminal, so no
// prompt is written; and the page shows each statement beside its answer,
// so no error names a line; it has no Tab, and no files. Emscripten without
// a file system cannot answer isatty(), which explore/terminal.cpp asks
// natively.
#include "terminal.h"

#include <cerrno>

Input standardInput()
{
    return Input::page;
}

bool errorsToTerminal()
{
    return false;
}

const char* typingKeys()
{
    return "";
}

void startTyping(std::vector<std::string> (* /*names*/)()) { }

Typed readTyped(const char* /*prompt*/, std::string& /*line*/)
{
    return Typed::end;
}

// The page runs no files: its statements come from the field, and its C++
// program from the session (explore_web.cpp).
bool readFile(const std::string& /*name*/, std::string& /*text*/)
{
    errno = ENOENT;
    return false;
}
