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
    if (isatty(STDOUT_FILENO) == 0) {
        return;
    }
    // A terminal that declares itself "dumb" does not understand the sequence.
    const char* term = std::getenv("TERM");
    if (term != nullptr && std::strcmp(term, "dumb") == 0) {
        return;
    }
    // Home the cursor, erase the screen, then erase the scrollback, so the
    // listing starts at the top of an empty terminal. No shell is started.
    std::cout << "\x1b[H\x1b[2J\x1b[3J";
}

#endif
