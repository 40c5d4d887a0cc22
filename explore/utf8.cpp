#include "utf8.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

namespace {

// The bytes below a space and the byte DEL are ASCII's control characters.
constexpr unsigned char deleteByte = 0x7F;
// Every byte of a UTF-8 character after the first is in this range.
constexpr unsigned char firstFollowing = 0x80;
constexpr unsigned char lastFollowing = 0xBF;

// The well-formed UTF-8 characters longer than one byte, by their first
// byte: how many bytes they have and where their second byte must lie. The
// narrower second bytes rule out overlong forms, the surrogates and
// everything above U+10FFFF.
struct Utf8Start {
    unsigned char firstLead;
    unsigned char lastLead;
    std::size_t length;
    unsigned char secondLow;
    unsigned char secondHigh;
};

constexpr std::array<Utf8Start, 8> utf8Starts{{
    {0xC2, 0xDF, 2, 0x80, 0xBF},
    {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F},
    {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF},
    {0xF4, 0xF4, 4, 0x80, 0x8F},
}};

// U+0080 to U+009F, the C1 controls, are 0xC2 followed by a byte below this.
constexpr unsigned char c1Lead = 0xC2;
constexpr unsigned char afterC1 = 0xA0;

const std::string hexDigits = "0123456789ABCDEF";

} // namespace

unsigned char byteAt(const std::string& text, std::size_t pos)
{
    return static_cast<unsigned char>(text[pos]);
}

// The length of the well-formed UTF-8 character that starts at `pos`, or 0.
std::size_t utf8Length(const std::string& text, std::size_t pos)
{
    const unsigned char lead = byteAt(text, pos);
    if (lead < firstFollowing) {
        return 1;
    }
    for (const Utf8Start& start : utf8Starts) {
        if (lead < start.firstLead || lead > start.lastLead) {
            continue;
        }
        if (text.size() - pos < start.length) {
            return 0;
        }
        unsigned char low = start.secondLow;
        unsigned char high = start.secondHigh;
        for (std::size_t next = pos + 1; next < pos + start.length; ++next) {
            if (byteAt(text, next) < low || byteAt(text, next) > high) {
                return 0;
            }
            low = firstFollowing;
            high = lastFollowing;
        }
        return start.length;
    }
    return 0;
}

bool isAsciiPrintable(unsigned char byte)
{
    return byte >= ' ' && byte != deleteByte && byte < firstFollowing;
}

// A character a terminal only prints: neither an ASCII control nor one of
// the C1 controls, which some terminals obey in UTF-8 too.
bool isPrintable(const std::string& text, std::size_t pos, std::size_t length)
{
    if (length == 1) {
        return isAsciiPrintable(byteAt(text, pos));
    }
    return !(length == 2 && byteAt(text, pos) == c1Lead && byteAt(text, pos + 1) < afterC1);
}

// A byte as \xHH, the way shownLine writes it.
std::string hexByte(unsigned char byte)
{
    constexpr unsigned int lowDigit = 0x0F;
    return std::string("\\x") + hexDigits[byte >> 4U] + hexDigits[byte & lowDigit];
}

namespace {

// A range of code points, first and last included.
struct CodeRange {
    char32_t first;
    char32_t last;
};

template <std::size_t size>
bool inRanges(const std::array<CodeRange, size>& ranges, char32_t code)
{
    return std::any_of(ranges.begin(), ranges.end(),
        [code](const CodeRange& range) { return code >= range.first && code <= range.last; });
}

// The characters that change the direction of the text after them: a
// message that held one as it is could be drawn turned around.
constexpr std::array<CodeRange, 4> directionChanging{{
    {0x061C, 0x061C},
    {0x200E, 0x200F},
    {0x202A, 0x202E},
    {0x2066, 0x2069},
}};

// The characters a reader cannot see, or cannot tell from a space: the
// spaces other than ASCII's, the zero-width characters and joiners, the
// fillers, the variation selectors, the byte-order mark and the tags.
constexpr std::array<CodeRange, 18> invisible{{
    {0x00A0, 0x00A0},
    {0x00AD, 0x00AD},
    {0x034F, 0x034F},
    {0x115F, 0x1160},
    {0x1680, 0x1680},
    {0x17B4, 0x17B5},
    {0x180B, 0x180F},
    {0x2000, 0x200D},
    {0x2028, 0x2029},
    {0x202F, 0x202F},
    {0x205F, 0x2065},
    {0x206A, 0x206F},
    {0x3000, 0x3000},
    {0x3164, 0x3164},
    {0xFE00, 0xFE0F},
    {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0},
    {0xE0000, 0xE0FFF},
}};

// The characters a terminal draws two columns wide: the East Asian wide and
// fullwidth ones (Hangul, the CJK ideographs, kana, fullwidth forms) and
// the emoji drawn as pictures.
constexpr std::array<CodeRange, 20> wide{{
    {0x1100, 0x115F},
    {0x231A, 0x231B},
    {0x2329, 0x232A},
    {0x23E9, 0x23EC},
    {0x2614, 0x2615},
    {0x2648, 0x2653},
    {0x26AA, 0x26AB},
    {0x2E80, 0x303E},
    {0x3041, 0x33FF},
    {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},
    {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},
    {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},
    {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF},
    {0x20000, 0x3FFFD},
}};

// The combining marks, drawn over the character before them, in no column
// of their own.
constexpr std::array<CodeRange, 11> combining{{
    {0x0300, 0x036F},
    {0x0483, 0x0489},
    {0x0591, 0x05BD},
    {0x0610, 0x061A},
    {0x064B, 0x065F},
    {0x1161, 0x11FF},
    {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF},
    {0x20D0, 0x20FF},
    {0x3099, 0x309A},
    {0xFE20, 0xFE2F},
}};

} // namespace

char32_t codePointAt(const std::string& text, std::size_t pos, std::size_t length)
{
    // Each following byte carries six bits of the code point.
    constexpr unsigned char followingBits = 0x3F;
    constexpr unsigned int bitsPerFollowing = 6;
    constexpr std::array<unsigned char, 5> leadBits = {0, 0x7F, 0x1F, 0x0F, 0x07};
    auto code = static_cast<char32_t>(byteAt(text, pos) & leadBits.at(length));
    for (std::size_t next = pos + 1; next < pos + length; ++next) {
        code = (code << bitsPerFollowing)
            | static_cast<char32_t>(byteAt(text, next) & followingBits);
    }
    return code;
}

bool changesDirection(char32_t code)
{
    return inRanges(directionChanging, code);
}

bool isHidden(char32_t code)
{
    return changesDirection(code) || inRanges(invisible, code);
}

std::string codePointName(char32_t code)
{
    constexpr unsigned int lowDigit = 0x0F;
    constexpr int leastDigits = 4;
    std::string digits;
    for (char32_t left = code; left != 0 || static_cast<int>(digits.size()) < leastDigits;
         left >>= 4U) {
        digits.insert(digits.begin(), hexDigits[left & lowDigit]);
    }
    return "U+" + digits;
}

std::size_t characterColumns(char32_t code)
{
    if (inRanges(combining, code)) {
        return 0;
    }
    return inRanges(wide, code) ? 2 : 1;
}

std::size_t textColumns(const std::string& text)
{
    std::size_t columns = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = utf8Length(text, pos);
        columns += length == 0 ? 1 : characterColumns(codePointAt(text, pos, length));
        pos += length == 0 ? 1 : length;
    }
    return columns;
}
