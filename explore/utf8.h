// UTF-8 as map-explore reads it: which bytes make a well-formed character,
// which characters a terminal only prints, how many columns it draws each
// in, and how a byte or a character is written when it may not be shown as
// it is.
#pragma once

#include <cstddef>
#include <string>

unsigned char byteAt(const std::string& text, std::size_t pos);

// The length of the well-formed UTF-8 character that starts at `pos`, or 0.
std::size_t utf8Length(const std::string& text, std::size_t pos);

bool isAsciiPrintable(unsigned char byte);

// A character a terminal only prints: neither an ASCII control nor one of
// the C1 controls, which some terminals obey in UTF-8 too.
bool isPrintable(const std::string& text, std::size_t pos, std::size_t length);

// A byte as \xHH, the way shownLine writes it.
std::string hexByte(unsigned char byte);

// The code point of the well-formed character of `length` bytes at `pos`.
char32_t codePointAt(const std::string& text, std::size_t pos, std::size_t length);

// A character that turns the direction of the text after it, such as U+202E.
bool changesDirection(char32_t code);

// A character that a message writes by its name (codePointName), as a
// reader could not see it, or tell it from a space, or as it changes the
// text's direction: U+00A0, U+200B, U+FEFF, U+202E and the like.
bool isHidden(char32_t code);

// A code point as Unicode names it: U+00A0.
std::string codePointName(char32_t code);

// The columns a terminal draws a printable character in, as wcwidth counts
// them: two for a CJK ideograph, none for a combining mark, one otherwise.
std::size_t characterColumns(char32_t code);

// The columns of UTF-8 text on a terminal, a byte that is not UTF-8 taking one.
std::size_t textColumns(const std::string& text);
