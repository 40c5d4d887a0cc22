#include "shown_line.h"

#include "utf8.h"

#include <cstddef>
#include <string>

namespace {

// Walks the line as shownLine shows its first `shownBytes` bytes, handing
// each piece shown to `show` with the byte of the line it starts at; false
// once the cut is reached.
template <typename Show>
bool walkShown(const std::string& line, std::size_t shownBytes, Show show)
{
    for (std::size_t pos = 0; pos < line.size();) {
        const std::size_t length = utf8Length(line, pos);
        // A byte that starts no character is shown alone.
        const std::size_t taken = length == 0 ? 1 : length;
        if (pos + taken > shownBytes) {
            return false;
        }
        if (length != 0 && isPrintable(line, pos, length)) {
            show(pos, line.substr(pos, length), 1);
        } else {
            for (std::size_t next = pos; next < pos + taken; ++next) {
                const std::string hex = hexByte(byteAt(line, next));
                show(next, hex, hex.size());
            }
        }
        pos += taken;
    }
    return true;
}

} // namespace

std::string shownLine(const std::string& line, std::size_t shownBytes)
{
    std::string shown;
    const bool whole = walkShown(line, shownBytes,
        [&shown](std::size_t, const std::string& piece, std::size_t) { shown += piece; });
    return whole ? shown : shown + "...";
}

std::size_t shownColumn(const std::string& line, std::size_t offset)
{
    std::size_t column = 0;
    std::size_t found = std::string::npos;
    const bool whole = walkShown(
        line, shownBytesOnTerminal, [&](std::size_t pos, const std::string&, std::size_t columns) {
            if (pos == offset) {
                found = column;
            }
            column += columns;
        });
    if (offset >= line.size() && whole) {
        return column;
    }
    return found;
}
