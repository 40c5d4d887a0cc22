// A session of map-explore taken home: the statements it was given, written
// out as one C++17 program on a plain std::map that prints the same answers.
#pragma once

#include "iterators.h"

#include <string>

// The program for `input`, the bytes that map-explore read on its standard
// input (one statement a line). The lines are read as map-explore reads
// them: each accepted statement is written as it was typed, inside the
// helper that prints its value as map-explore does; each refused line is
// kept as a comment, and the program ends where map-explore stopped, at
// quit or at the end of the input. It depends on the input alone, not on
// the standard library it is built with.
std::string cppProgram(const std::string& input);

// The same program written a line at a time, as the lines are read, so that
// a file or a pipe is never held whole: the program's main so far, the
// helpers its statements use, and the session's own roster and iterators,
// on which each statement runs to know whether map-explore refuses it (a
// new name for a full roster, an iterator that C++ would not let it use).
struct CppWriting {
    std::string body;
    unsigned used = 0;
    ExplorerState session;
    bool stopped = false; // at quit, where map-explore stops reading
};

CppWriting startCppProgram();

// Adds one line as map-explore reads it (`tooLong` for a line over the
// limit, of which `line` holds the start), and gives the reason that
// map-explore refuses it with, or "" for a line it takes.
std::string addCppLine(CppWriting& writing, const std::string& line, bool tooLong);

std::string finishCppProgram(const CppWriting& writing);
