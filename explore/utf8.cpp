#include "utf8.h"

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
