#include "statement.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// Spaces are free between the tokens, and the trailing semicolon is
// optional, so the table holds each form once, as a learner would write it.
const std::vector<Form> statementForms{
    {R"(roster["Name"] = 'G';)", Action::subscriptAssign},
    {R"(roster["Name"];)", Action::subscript},
    {R"(roster.insert({"Name", 'G'});)", Action::insert},
    {R"(roster.insert_or_assign("Name", 'G');)", Action::insertOrAssign},
    {R"(roster.emplace("Name", 'G');)", Action::emplace},
    {R"(roster.try_emplace("Name", 'G');)", Action::tryEmplace},
    {R"(roster.at("Name");)", Action::at},
    {R"(roster.at("Name") = 'G';)", Action::atAssign},
    {R"(roster.find("Name");)", Action::find},
    {R"(roster.count("Name");)", Action::count},
    {R"(roster.lower_bound("Name");)", Action::lowerBound},
    {R"(roster.upper_bound("Name");)", Action::upperBound},
    {R"(roster.erase("Name");)", Action::erase},
    {R"(roster.clear();)", Action::clear},
    {R"(roster.size();)", Action::size},
    {R"(roster.empty();)", Action::empty},
    {R"(displayRoster();)", Action::displayRoster},
    {"help", Action::help},
    {"quit", Action::quit},
};

namespace {

// A word is a C++ identifier, a mark one of the punctuation characters the
// forms use; a name or a grade token holds the value its literal spells.
enum class TokenKind { word, mark, name, grade };

struct Token {
    TokenKind kind;
    std::string text;
};

unsigned char byteAt(const std::string& text, std::size_t pos)
{
    return static_cast<unsigned char>(text[pos]);
}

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

bool isValidName(const std::string& name)
{
    if (name.empty() || name.size() > maxNameBytes) {
        return false;
    }
    for (std::size_t pos = 0; pos < name.size();) {
        const std::size_t length = utf8Length(name, pos);
        if (length == 0 || !isPrintable(name, pos, length)) {
            return false;
        }
        pos += length;
    }
    return true;
}

// A name in double quotes, where \" and \\ are the only escapes; `pos` is just
// past the opening quote and ends just past the closing one.
bool readName(const std::string& line, std::size_t& pos, std::string& name)
{
    while (pos < line.size() && line[pos] != '"') {
        if (line[pos] == '\\') {
            ++pos;
            if (pos == line.size() || (line[pos] != '"' && line[pos] != '\\')) {
                return false;
            }
        }
        name += line[pos];
        ++pos;
    }
    if (pos == line.size()) {
        return false;
    }
    ++pos;
    return isValidName(name);
}

// A grade in single quotes: one printable ASCII character, or one of the
// escapes \' \\ and \0.
bool readGrade(const std::string& line, std::size_t& pos, char& grade)
{
    if (pos == line.size()) {
        return false;
    }
    if (line[pos] == '\\') {
        ++pos;
        if (pos == line.size()) {
            return false;
        }
        if (line[pos] == '0') {
            grade = '\0';
        } else if (line[pos] == '\'' || line[pos] == '\\') {
            grade = line[pos];
        } else {
            return false;
        }
    } else if (isAsciiPrintable(byteAt(line, pos)) && line[pos] != '\'') {
        grade = line[pos];
    } else {
        return false;
    }
    ++pos;
    if (pos == line.size() || line[pos] != '\'') {
        return false;
    }
    ++pos;
    return true;
}

bool isWordStart(char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == '_';
}

bool isWordPart(char byte)
{
    return isWordStart(byte) || (byte >= '0' && byte <= '9');
}

// Splits a line into tokens as a C++ compiler would for these forms; false
// for anything that is not one of their tokens.
bool readTokens(const std::string& line, std::vector<Token>& tokens)
{
    const std::string marks = "[](){}.,;=";
    std::size_t pos = 0;
    while (pos < line.size()) {
        const char byte = line[pos];
        if (byte == ' ' || byte == '\t') {
            ++pos;
        } else if (isWordStart(byte)) {
            const std::size_t start = pos;
            while (pos < line.size() && isWordPart(line[pos])) {
                ++pos;
            }
            tokens.push_back({TokenKind::word, line.substr(start, pos - start)});
        } else if (marks.find(byte) != std::string::npos) {
            tokens.push_back({TokenKind::mark, std::string(1, byte)});
            ++pos;
        } else if (byte == '"') {
            ++pos;
            Token token{TokenKind::name, ""};
            if (!readName(line, pos, token.text)) {
                return false;
            }
            tokens.push_back(token);
        } else if (byte == '\'') {
            ++pos;
            char grade = '\0';
            if (!readGrade(line, pos, grade)) {
                return false;
            }
            tokens.push_back({TokenKind::grade, std::string(1, grade)});
        } else {
            return false;
        }
    }
    // A statement may end with one semicolon or none.
    if (!tokens.empty() && tokens.back().kind == TokenKind::mark && tokens.back().text == ";") {
        tokens.pop_back();
    }
    return true;
}

// The line's tokens follow the form's: the same words and marks, a name
// where the form has "Name", a grade where it has 'G'.
bool matches(const std::vector<Token>& line, const std::vector<Token>& form)
{
    if (line.size() != form.size()) {
        return false;
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool literal = form[i].kind == TokenKind::name || form[i].kind == TokenKind::grade;
        if (line[i].kind != form[i].kind || (!literal && line[i].text != form[i].text)) {
            return false;
        }
    }
    return true;
}

} // namespace

Statement readStatement(const std::string& line)
{
    std::vector<Token> tokens;
    if (!readTokens(line, tokens)) {
        return {};
    }
    for (const Form& form : statementForms) {
        std::vector<Token> formTokens;
        readTokens(form.text, formTokens);
        if (!matches(tokens, formTokens)) {
            continue;
        }
        Statement statement{form.action, "", '\0'};
        for (const Token& token : tokens) {
            if (token.kind == TokenKind::name) {
                statement.name = token.text;
            } else if (token.kind == TokenKind::grade) {
                statement.grade = token.text[0];
            }
        }
        return statement;
    }
    return {};
}

std::string shownLine(const std::string& line, std::size_t shownBytes)
{
    const std::string hexDigits = "0123456789ABCDEF";
    constexpr unsigned int lowDigit = 0x0F;
    std::string shown;
    for (std::size_t pos = 0; pos < line.size();) {
        const std::size_t length = utf8Length(line, pos);
        // A byte that starts no character is shown alone.
        const std::size_t taken = length == 0 ? 1 : length;
        if (pos + taken > shownBytes) {
            break;
        }
        if (length != 0 && isPrintable(line, pos, length)) {
            shown.append(line, pos, length);
        } else {
            for (std::size_t next = pos; next < pos + taken; ++next) {
                shown += "\\x";
                shown += hexDigits[byteAt(line, next) >> 4U];
                shown += hexDigits[byteAt(line, next) & lowDigit];
            }
        }
        pos += taken;
    }
    return shown;
}
