#include "shown_line.h"

#include "utf8.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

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
        const char32_t code = length == 0 ? 0 : codePointAt(line, pos, length);
        if (length != 0 && isPrintable(line, pos, length) && isHidden(code)) {
            const std::string name = codePointName(code);
            show(pos, name, name.size());
        } else if (length != 0 && isPrintable(line, pos, length)) {
            show(pos, line.substr(pos, length), characterColumns(code));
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

namespace {

// The column of shownLine(line, shownBytes) at which the byte at `offset` is shown.
std::size_t columnIn(std::size_t shownBytes, const std::string& line, std::size_t offset)
{
    std::size_t column = 0;
    std::size_t found = std::string::npos;
    const bool whole = walkShown(
        line, shownBytes, [&](std::size_t pos, const std::string&, std::size_t columns) {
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

} // namespace

std::size_t shownColumn(const std::string& line, std::size_t offset)
{
    return columnIn(shownBytesOnTerminal, line, offset);
}

std::size_t wholeLineColumn(const std::string& line, std::size_t offset)
{
    return columnIn(line.size(), line, offset);
}

ShownAround shownAround(std::size_t columns, const std::string& line, std::size_t offset)
{
    // Each piece shown, with the byte it starts at and its width.
    struct Piece {
        std::size_t pos;
        std::string text;
        std::size_t columns;
    };
    std::vector<Piece> pieces;
    walkShown(
        line, line.size(), [&pieces](std::size_t pos, const std::string& text, std::size_t width) {
            pieces.push_back({pos, text, width});
        });
    // The end of the line is a place of its own, one column wide, shown as nothing.
    pieces.push_back({line.size(), "", 1});
    std::size_t caretPiece = 0;
    while (caretPiece + 1 < pieces.size() && pieces[caretPiece + 1].pos <= offset) {
        ++caretPiece;
    }
    // The column where each piece starts, and where the line ends.
    std::vector<std::size_t> starts{0};
    std::transform(pieces.begin(), pieces.end(), std::back_inserter(starts),
        [](const Piece& piece) { return piece.columns; });
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    const std::string cut = "...";
    ShownAround around;
    // The line from its start when it fits, or when the byte and a little of
    // what follows it fit before a cut on the right: the caret then stands
    // in the byte's own column.
    constexpr std::size_t context = 8;
    // The end's place shows nothing: the line is whole when its text fits,
    // and the caret at its end stands in the column after it.
    const std::size_t lineColumns = starts[pieces.size() - 1];
    if (lineColumns <= columns || starts[caretPiece] + context + cut.size() <= columns) {
        const bool whole = lineColumns <= columns;
        for (std::size_t i = 0;
             i < pieces.size() && (whole || starts[i + 1] + cut.size() <= columns); ++i) {
            around.text += pieces[i].text;
        }
        around.text += whole ? "" : cut;
        around.caret = starts[caretPiece];
        return around;
    }
    // Otherwise a window around the byte, grown to the left first so that
    // what led up to it shows, within the width less the marks of two cuts.
    const std::size_t room = columns > 2 * cut.size() + 1 ? columns - 2 * cut.size() - 1 : 1;
    std::size_t first = caretPiece;
    std::size_t last = caretPiece;
    std::size_t used = pieces[caretPiece].columns;
    while (first > 0 && used + pieces[first - 1].columns <= room * 2 / 3) {
        --first;
        used += pieces[first].columns;
    }
    while (last + 1 < pieces.size() && used + pieces[last + 1].columns <= room) {
        ++last;
        used += pieces[last].columns;
    }
    while (first > 0 && used + pieces[first - 1].columns <= room) {
        --first;
        used += pieces[first].columns;
    }
    around.text = first > 0 ? cut : "";
    around.caret = around.text.size() + starts[caretPiece] - starts[first];
    for (std::size_t i = first; i <= last; ++i) {
        around.text += pieces[i].text;
    }
    if (last + 1 < pieces.size()) {
        around.text += cut;
    }
    return around;
}
