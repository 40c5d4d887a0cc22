#include "terminal.h"

#ifdef _WIN32

#include <windows.h>

bool inputIsTerminal()
{
    // Only a real console has a console mode; a pipe or a file has none.
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

#else

#include <unistd.h>

bool inputIsTerminal()
{
    return isatty(STDIN_FILENO) != 0;
}

#endif
