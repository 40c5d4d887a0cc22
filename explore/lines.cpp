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
    }
    if (!readAny) {
        return LineRead::end;
    }
    // A file written on Windows ends its lines with CR LF; a line cut short
    // has no line end to take off.
    if (!tooLong && !line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    if (first && line.compare(0, byteOrderMark.size(), byteOrderMark) == 0) {
        line.erase(0, byteOrderMark.size());
    }
    return tooLong || line.size() > maxLineBytes ? LineRead::tooLong : LineRead::line;
}
