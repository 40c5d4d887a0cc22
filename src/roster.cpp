#include "roster.h"

#include "console_text.h"

#include <iostream>

Roster roster;

void displayRoster()
{
    clearScreen();

    // Walking a map visits its entries in key order, A to Z, whatever the
    // order in which they were added. Each entry is a pair of the key
    // (name) and the mapped value (grade). The loop copies each pair before
    // printing it, so the listing owns what it prints and cannot change the
    // roster; `const auto&` would read the entry in place instead.
    for (auto [name, grade] : roster) {
        std::cout << name << "---->> " << grade << newLine;
    }

    // size() is kept by the map itself: counting needs no walk.
    std::cout << newLine << "The class size is " << roster.size() << doubleNewLine;
}
