#include "statement.h"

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

unsigned char byteAt(const std::string& text, std::size_t at)
{
    return static_cast<unsigned char>(text[at]);
}

// The length of the well-formed UTF-8 character that starts at `at`, or 0:
// no overlong form, no surrogate, nothing above U+10FFFF.
std::size_t utf8Length(const std::string& text, std::size_t at)
{
    const unsigned char lead = byteAt(text, at);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() - at < length) {
        return 0;
    }
    for (std::size_t next = 1; next < length; ++next) {
        const unsigned char byte = byteAt(text, at + next);
        if (byte < low || byte > high) {
            return 0;
        }
        low = 0x80;
        high = 0xBF;
    }
    return length;
}

// A character a terminal only prints: neither an ASCII control nor one of
// the C1 controls (U+0080 to U+009F), which some terminals obey in UTF-8 too.
bool isPrintable(const std::string& text, std::size_t at, std::size_t length)
{
    if (length == 1) {
        return byteAt(text, at) >= 0x20 && byteAt(text, at) != 0x7F;
    }
    return !(length == 2 && byteAt(text, at) == 0xC2 && byteAt(text, at + 1) < 0xA0);
}

bool isValidName(const std::string& name)
{
    if (name.empty() || name.size() > maxNameBytes) {
        return false;
    }
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = utf8Length(name, at);
        if (length == 0 || !isPrintable(name, at, length)) {
            return false;
        }
        at += length;
    }
    return true;
}

// A name in double quotes, where \" and \\ are the only escapes; `at` is just
// past the opening quote and ends just past the closing one.
bool readName(const std::string& line, std::size_t& at, std::string& name)
{
    while (at < line.size() && line[at] != '"') {
        if (line[at] == '\\') {
            ++at;
            if (at == line.size() || (line[at] != '"' && line[at] != '\\')) {
                return false;
            }
        }
        name += line[at];
        ++at;
    }
    if (at == line.size()) {
        return false;
    }
    ++at;
    return isValidName(name);
}

// A grade in single quotes: one printable ASCII character, or one of the
// escapes \' \\ and \0.
bool readGrade(const std::string& line, std::size_t& at, char& grade)
{
    if (at == line.size()) {
        return false;
    }
    if (line[at] == '\\') {
        ++at;
        if (at == line.size()) {
            return false;
        }
        if (line[at] == '0') {
            grade = '\0';
        } else if (line[at] == '\'' || line[at] == '\\') {
            grade = line[at];
        } else {
            return false;
        }
    } else if (byteAt(line, at) >= 0x20 && byteAt(line, at) < 0x7F && line[at] != '\'') {
        grade = line[at];
    } else {
        return false;
    }
    ++at;
    if (at == line.size() || line[at] != '\'') {
        return false;
    }
    ++at;
    return true;
}

bool isWordStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isWordPart(char c)
{
    return isWordStart(c) || (c >= '0' && c <= '9');
}

// Splits a line into tokens as a C++ compiler would for these forms; false
// for anything that is not one of their tokens.
bool readTokens(const std::string& line, std::vector<Token>& tokens)
{
    const std::string marks = "[](){}.,;=";
    std::size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        if (c == ' ' || c == '\t') {
            ++at;
        } else if (isWordStart(c)) {
            const std::size_t start = at;
            while (at < line.size() && isWordPart(line[at])) {
                ++at;
            }
            tokens.push_back({TokenKind::word, line.substr(start, at - start)});
        } else if (marks.find(c) != std::string::npos) {
            tokens.push_back({TokenKind::mark, std::string(1, c)});
            ++at;
        } else if (c == '"') {
            ++at;
            Token token{TokenKind::name, ""};
            if (!readName(line, at, token.text)) {
                return false;
            }
            tokens.push_back(token);
        } else if (c == '\'') {
            ++at;
            char grade = '\0';
            if (!readGrade(line, at, grade)) {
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

std::string shownLine(const std::string& line)
{
    constexpr std::size_t shownBytes = 60;
    const char* const hexDigits = "0123456789ABCDEF";
    std::string shown;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t length = utf8Length(line, at);
        // A byte that starts no character is shown alone.
        const std::size_t taken = length == 0 ? 1 : length;
        if (at + taken > shownBytes) {
            break;
        }
        if (length != 0 && isPrintable(line, at, length)) {
            shown.append(line, at, length);
        } else {
            for (std::size_t next = at; next < at + taken; ++next) {
                shown += "\\x";
                shown += hexDigits[byteAt(line, next) >> 4U];
                shown += hexDigits[byteAt(line, next) & 0x0FU];
            }
        }
        at += taken;
    }
    return shown;
}
