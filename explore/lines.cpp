#include "lines.h"

#include "statement.h"

#include <istream>
#include <string>

namespace {

const std::string byteOrderMark = "\xEF\xBB\xBF";

} // namespace

LineRead readLine(std::istream& input, std::string& line, bool first)
{
    line.clear();
    bool tooLong = false;
    bool readAny = false;
    // The mark is dropped as it is read, so that it counts for nothing in
    // the line's 200 bytes.
    bool markPossible = first;
    char byte = '\0';
    while (input.get(byte)) {
        readAny = true;
        if (byte == '\n') {
            break;
        }
        if (line.size() <= maxLineBytes) {
            line += byte;
        } else {
            tooLong = true;
        }
        if (markPossible && line.size() == byteOrderMark.size()) {
            markPossible = false;
            if (line == byteOrderMark) {
                line.clear();
            }
        }
    }
    if (!readAny) {
        return LineRead::end;
    }
    // A file written on Windows ends its lines with CR LF; a line cut short
    // has no line end to take off.
    if (!tooLong && !line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return tooLong || line.size() > maxLineBytes ? LineRead::tooLong : LineRead::line;
}
