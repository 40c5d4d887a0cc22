// The platform piece of map-explore, for the page: its standard input is the
// page's field, one finished statement a line, never a terminal, so no
// prompt is written; and the page shows each statement beside its answer,
// so no error names a line. Emscripten without a file system cannot answer
// isatty(), which explore/terminal.cpp asks natively.
#include "terminal.h"

Input standardInput()
{
    return Input::page;
}

Screen typingScreen(bool /*outputIsTheProgram*/)
{
    return Screen::none;
}

std::size_t screenColumns()
{
    return 80;
}

const char* typingKeys()
{
    return "";
}

void startTyping(Completion (* /*complete*/)(const std::string&)) { }

Typed readTyped(const char* /*prompt*/, std::string& /*line*/)
{
    return Typed::end;
}
