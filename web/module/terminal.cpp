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

// The page shows no prompt and no caret: the width is never asked.
std::size_t screenColumns()
{
    constexpr std::size_t usualColumns = 80;
    return usualColumns;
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
