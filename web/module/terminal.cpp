// The one platform function of map-explore, for the page: its standard input
// is the page's field, one finished statement a line, never a terminal, so
// no prompt is written (the page shows each statement itself). Emscripten
// without a file system cannot answer isatty(), which explore/terminal.cpp
// asks natively.
#include "terminal.h"

bool inputIsTerminal()
{
    return false;
}
