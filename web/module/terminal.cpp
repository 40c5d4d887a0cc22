// The platform piece of map-explore, for the page: its standard input is the
// page's field, one finished statement a line, never a terminal, so no
// prompt is written; and the page shows each statement beside its answer,
// so no error names a line; it has no Tab, and no files; and what a search
// costs is measured by the page's own section, in a module of its own
// (web/module/cost_web.cpp), not by --cost here. Emscripten without
// a file system cannot answer isatty(), which explore/terminal.cpp asks
// natively.
#include "terminal.h"
#include "cost.h"

#include <cerrno>
#include <ostream>

Input standardInput()
{
    return Input::page;
}

bool errorsToTerminal()
{
    return false;
}

std::ostream* screenOutput()
{
    return nullptr;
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

void startTyping(std::vector<std::string> (* /*names*/)()) { }

// The page's field edits its own line.
bool editsLines()
{
    return true;
}

Typed readTyped(const char* /*prompt*/, std::string& /*line*/)
{
    return Typed::end;
}

// The page runs no files: its statements come from the field, and its C++
// program from the session (explore_web.cpp).
std::unique_ptr<std::istream> openFile(const std::string& /*name*/)
{
    errno = ENOENT;
    return nullptr;
}

// The page gives this program no arguments: --cost is never asked for here,
// and its measurement, a million names in four containers, is left out of
// the module the page fetches.
void writeCost(std::size_t /*upTo*/, bool /*csv*/, std::ostream& out, std::ostream* /*progress*/)
{
    out << "map-explore: on the page, What a search costs measures this\n";
}
