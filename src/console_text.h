// The line-break strings the whole lesson writes with, and the one thing the
// console needs from the platform: clearing the screen.
#pragma once

#include <string>

// Every line of the lesson ends with newLine, and an empty line is added with
// doubleNewLine. They are `inline` so that each file that includes this header
// sees them already built: the roster, defined after this include, is
// constructed after them and destroyed before them.
inline const std::string newLine{"\n"};
inline const std::string doubleNewLine{newLine + newLine};

// Starts a fresh screen before a listing when the output is a screen;
// when the output goes to a file or a pipe it writes nothing.
void clearScreen();
