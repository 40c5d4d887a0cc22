// The class roster: each student's full name mapped to a grade letter.
#pragma once

#include <map>
#include <string>

// std::map keeps its keys sorted (here by comparing the names byte by byte)
// and holds each key at most once.
using Roster = std::map<std::string, char>;

extern Roster roster;

// Clears the screen, then lists every student in name order with the grade,
// and the number of students in the class.
void displayRoster();
