#include "console_text.h"

#include <cstdlib>
#include <iostream>

#ifdef _WIN32

#include <windows.h>

void clearScreen()
{
    // Only a real console can be cleared: redirected to a file or a pipe,
    // cmd's CLS would write a form feed into the lesson's text.
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) == 0) {
        return;
    }
    // The text still buffered in std::cout belongs above the clear, not below.
    std::cout.flush();
    // The command interpreter's own screen-clearing command; if it fails, the
    // listing is simply written under the old text.
    static_cast<void>(std::system("cls"));
}

#else

#include <cstring>
#include <unistd.h>

void clearScreen()
{
    const char* term = std::getenv("TERM");
    const bool dumbTerminal = term != nullptr && std::strcmp(term, "dumb") == 0;
    if (isatty(STDOUT_FILENO) == 0 || dumbTerminal) {
        return;
    }
    // Home the cursor, erase the screen, then erase the scrollback, so the
    // listing starts at the top of an empty terminal. No shell is started.
    std::cout << "\x1b[H\x1b[2J\x1b[3J";
}

#endif
