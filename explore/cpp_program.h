// A session of map-explore taken home: the statements it was given, written
// out as one C++17 program on a plain std::map that prints the same answers.
#pragma once

#include <string>

// The program for `input`, the bytes that map-explore read on its standard
// input (one statement a line). The lines are read as map-explore reads
// them: each accepted statement is written as it was typed, inside the
// helper that prints its value as map-explore does; each refused line is
// kept as a comment, and the program ends where map-explore stopped, at
// quit or at the end of the input. It depends on the input alone, not on
// the standard library it is built with.
std::string cppProgram(const std::string& input);
