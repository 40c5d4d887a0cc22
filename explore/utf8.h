// UTF-8 as map-explore reads it: which bytes make a well-formed character,
// which characters a terminal only prints, and how a byte is written when
// it may not be shown as it is.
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
