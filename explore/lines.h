// How map-explore reads its lines, from a terminal's line, a file, a pipe
// or the page's session: the one reader, so that a line is the same line
// whether it runs, is written into --cpp's program or into the page's.
#pragma once

#include <istream>
#include <string>

enum class LineRead { line, tooLong, end };

// Reads one line without its line end, keeping at most maxLineBytes + 1
// bytes of it however long it is: the rest of a long line is read and
// dropped, and the line kept is still too long, which refuses it whole. A
// last line without a line end is a line too. The first line of a stream
// (`first`) loses the byte-order mark that some editors write at the start
// of a UTF-8 file.
LineRead readLine(std::istream& input, std::string& line, bool first);
