// A short lesson on std::map: fill a class roster, list it, change a grade,
// remove a student, and list it after every step.
#include "console_text.h"
#include "roster.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

// The text comes by value: printMessage owns its copy, which the caller's
// temporary string is moved into.
void printMessage(std::string message)
{
    std::cout << message << newLine;
}

// Says on standard error why the lesson stopped, for the status 1 of a failed run.
int reportFailure(const std::string& cause)
{
    // std::cerr flushes std::cout before each write; the output that failed
    // must not throw a second time from inside this report.
    std::cout.exceptions(std::ios::goodbit);
    std::cerr << "map-lesson: " << cause << '\n';
    return 1;
}

// The lesson takes no options: the argument count and vector are received
// and ignored.
int main(int /*argc*/, char* /*argv*/[])
try {
    // A lesson whose text was lost (a full disk, a closed output) must not
    // report success: from here on a failed write throws, and so does the
    // write that std::cin makes of std::cout's pending text before a read.
    std::cout.exceptions(std::ios::badbit);
    std::cin.exceptions(std::ios::badbit);

    printMessage("Learning about Maps");
    printMessage("I am adding students to the map container...." + doubleNewLine);
    printMessage("Press any key to see the list....." + doubleNewLine);
    // Each pause reads one character. std::cin is tied to std::cout, so
    // everything written so far is on the screen before the read waits.
    std::cin.get();

    // roster[name] finds the entry for name, or first inserts one with the
    // grade '\0' if there is none; the assignment then stores the grade.
    roster["Tessa Quill"] = 'B';
    roster["Bea Okon"] = 'A';
    roster["Milo Ferris"] = 'C';
    roster["Hanne Solberg"] = 'A';
    roster["Kwame Ito"] = 'B';
    roster["Dario Venn"] = 'D';
    displayRoster();

    printMessage("Press any key to change Milo Ferri's grade....." + doubleNewLine);
    std::cin.get();

    // The same subscript on a key that is already there inserts nothing: it
    // overwrites the grade, and the class size stays the same.
    roster["Milo Ferris"] = 'B';
    displayRoster();

    printMessage("Press any key to delete Milo....." + newLine);
    std::cin.get();

    // erase(key) removes the entry with that key and returns how many it
    // removed: 1 here, 0 had the name not been in the map.
    roster.erase("Milo Ferris");

    printMessage("Press any key to see the updated list....." + doubleNewLine);
    std::cin.get();
    displayRoster();

    // Text still buffered must reach its reader before the run counts as done.
    std::cout.flush();
    return 0;
} catch (const std::ios_base::failure&) {
    // errno still holds the cause that the failed write reported.
    return reportFailure(std::string("write error: ") + std::strerror(errno));
} catch (const std::exception& error) {
    return reportFailure(error.what());
}
