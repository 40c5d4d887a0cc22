// The line as it may be shown on a terminal, and where each of its bytes
// stands there.
#pragma once

#include <cstddef>
#include <string>

// The line as it may be shown on a terminal: its first `shownBytes` bytes,
// cut between two characters and then ended with "...", with every control
// byte and every byte that is not UTF-8 written as \xHH, so that no escape
// sequence typed or piped in reaches the terminal, and every character
// that cannot be seen or that changes the text's direction by its name,
// U+00A0.
constexpr std::size_t shownBytesOnTerminal = 60;
std::string shownLine(const std::string& line, std::size_t shownBytes = shownBytesOnTerminal);

// The column of shownLine(line) at which the line's byte at `offset` is
// shown, counted as the terminal draws it (two for a CJK ideograph) (line.size() for the end of the
// line), or std::string::npos when the cut left it out.
std::size_t shownColumn(const std::string& line, std::size_t offset);

// The same column in the whole line, however long, as
// shownLine(line, line.size()) shows it.
std::size_t wholeLineColumn(const std::string& line, std::size_t offset);

// The line as shownLine shows it, in a window of at most `columns` columns
// around its byte at `offset` (the line's length for its end), "..." where
// the window cuts it, and the column of the window where that byte is shown.
struct ShownAround {
    std::string text;
    std::size_t caret = 0;
};
ShownAround shownAround(std::size_t columns, const std::string& line, std::size_t offset);
