#include "statement.h"

#include "utf8.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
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

const std::vector<const char*> iteratorForms{
    R"(auto it = roster.find("Name");)",
    R"(it = roster.begin();)",
    R"(it = roster.end();)",
    R"(it = roster.lower_bound("Name");)",
    R"(it = roster.upper_bound("Name");)",
    R"(it = jt;)",
    R"(++it;)",
    R"(it++;)",
    R"(--it;)",
    R"(it--;)",
    R"(it = std::next(it);)",
    R"(it = std::prev(it);)",
    R"(it->first;)",
    R"(it->second;)",
    R"((*it).first;)",
    R"(*it;)",
    R"(it->second = 'G';)",
    R"(it == roster.end();)",
    R"(it != jt;)",
    R"(roster.erase(it);)",
    R"(it = roster.erase(it);)",
};

namespace {

// A word is a C++ identifier, a mark one of the punctuation characters the
// forms use; a name or a grade token holds the value its literal spells.
enum class TokenKind { word, mark, name, grade };

struct Token {
    TokenKind kind;
    std::string text;
    std::size_t at; // where it starts in its line
};

// Why a line is not understood, and the first byte that is not.
struct Refusal {
    std::string reason;
    std::size_t at;
};

// A name in double quotes, where \" and \\ are the only escapes; `pos` is just
// past the opening quote and ends just past the closing one.
bool readName(const std::string& line, std::size_t& pos, std::string& name, Refusal& refusal)
{
    const std::size_t opening = pos - 1;
    while (pos < line.size() && line[pos] != '"') {
        if (line[pos] == '\\') {
            if (pos + 1 == line.size() || (line[pos + 1] != '"' && line[pos + 1] != '\\')) {
                refusal = {R"(a name takes only the escapes `\"` and `\\`)", pos};
                return false;
            }
            name += line[pos + 1];
            pos += 2;
            continue;
        }
        const std::size_t length = utf8Length(line, pos);
        if (length == 0) {
            refusal = {"a name is UTF-8 text, and " + hexByte(byteAt(line, pos)) + " is not", pos};
            return false;
        }
        if (!isPrintable(line, pos, length)) {
            refusal = {"a name holds no control character", pos};
            return false;
        }
        name.append(line, pos, length);
        pos += length;
    }
    if (pos == line.size()) {
        refusal = {"a name needs its closing \"", opening};
        return false;
    }
    ++pos;
    if (name.empty()) {
        refusal = {"a name holds at least one character", opening};
        return false;
    }
    if (name.size() > maxNameBytes) {
        refusal = {"a name holds at most " + std::to_string(maxNameBytes) + " bytes; this one has "
                + std::to_string(name.size()),
            opening};
        return false;
    }
    return true;
}

// A grade in single quotes: one printable ASCII character, or one of the
// escapes \' \\ and \0. Where the forms put a name (`afterMark` being the
// mark before the quote), several characters in single quotes are a name
// quoted as Python and SQL quote their strings.
bool readGrade(const std::string& line, std::size_t& pos, char& grade, Refusal& refusal,
    const std::string& afterMark)
{
    const std::size_t opening = pos - 1;
    const bool whereANameGoes = afterMark == "[" || afterMark == "(" || afterMark == "{";
    const Refusal notOne{whereANameGoes && line.find('\'', pos + 1) != std::string::npos
            ? "a name goes in double quotes; single quotes hold a grade"
            : "a grade is one printable ASCII character",
        opening};
    if (pos == line.size()) {
        refusal = {"a grade needs its closing '", opening};
        return false;
    }
    if (line[pos] == '\\') {
        ++pos;
        if (pos < line.size() && line[pos] == '0') {
            grade = '\0';
        } else if (pos < line.size() && (line[pos] == '\'' || line[pos] == '\\')) {
            grade = line[pos];
        } else {
            refusal = {R"(a grade takes only the escapes `\'`, `\\` and `\0`)", pos - 1};
            return false;
        }
    } else if (isAsciiPrintable(byteAt(line, pos)) && line[pos] != '\'') {
        grade = line[pos];
    } else {
        refusal = notOne;
        return false;
    }
    ++pos;
    if (pos == line.size()) {
        refusal = {"a grade needs its closing '", opening};
        return false;
    }
    if (line[pos] != '\'') {
        refusal = notOne;
        return false;
    }
    ++pos;
    return true;
}

// The grade literal that starts at `pos`, added to the tokens.
bool readGradeToken(
    const std::string& line, std::size_t& pos, std::vector<Token>& tokens, Refusal& refusal)
{
    const std::size_t start = pos;
    ++pos;
    char grade = '\0';
    const std::string before = tokens.empty() ? "" : tokens.back().text;
    if (!readGrade(line, pos, grade, refusal, before)) {
        return false;
    }
    tokens.push_back({TokenKind::grade, std::string(1, grade), start});
    return true;
}

bool isWordStart(char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == '_';
}

bool isDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

bool isWordPart(char byte)
{
    return isWordStart(byte) || isDigit(byte);
}

bool contains(const std::vector<std::string>& words, const std::string& word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// What a byte outside quotes that starts no token is.
Refusal strayByte(const std::string& line, std::size_t pos)
{
    const std::size_t length = utf8Length(line, pos);
    if (length == 0) {
        return {"a byte that is not UTF-8 (" + hexByte(byteAt(line, pos)) + ")", pos};
    }
    if (!isPrintable(line, pos, length)) {
        return {"a control character (" + hexByte(byteAt(line, pos)) + ") has no place here", pos};
    }
    const char32_t code = codePointAt(line, pos, length);
    if (isHidden(code)) {
        return {codePointName(code)
                + (changesDirection(code) ? ", which turns the text's direction around,"
                                          : ", which cannot be seen,")
                + " belongs only inside a name's quotes",
            pos};
    }
    const std::string character = line.substr(pos, length);
    // Slides and word processors turn typed quotes into these.
    const std::vector<std::string> curlyQuotes{"\u201C", "\u201D", "\u201E", "\u2018", "\u2019"};
    if (contains(curlyQuotes, character)) {
        return {"`" + character + "` is a curly quote: use straight quotes", pos};
    }
    return {"`" + character + "` belongs only inside a name's quotes", pos};
}

// Splits a line into tokens as a C++ compiler would for these forms, up to a
// `//` comment; false, with the refusal, for a byte that starts no token.
// Every other ASCII punctuation mark is a token of its own, and a number
// one token, so that the forms can say what they expected instead.
bool readTokens(
    const std::string& line, std::vector<Token>& tokens, Refusal& refusal, std::size_t& commentAt)
{
    commentAt = line.size();
    std::size_t pos = 0;
    while (pos < line.size()) {
        const char byte = line[pos];
        const std::size_t start = pos;
        if (byte == ' ' || byte == '\t') {
            ++pos;
        } else if (line.compare(pos, 2, "//") == 0) {
            commentAt = pos;
            break;

        } else if (isWordPart(byte)) {
            const bool number = isDigit(byte);
            while (pos < line.size() && isWordPart(line[pos])) {
                ++pos;
            }
            tokens.push_back({number ? TokenKind::mark : TokenKind::word,
                line.substr(start, pos - start), start});
        } else if (byte == '"') {
            ++pos;
            Token token{TokenKind::name, "", start};
            if (!readName(line, pos, token.text, refusal)) {
                return false;
            }
            tokens.push_back(token);
        } else if (byte == '\'') {
            if (!readGradeToken(line, pos, tokens, refusal)) {
                return false;
            }
        } else if (isAsciiPrintable(byteAt(line, pos))) {
            tokens.push_back({TokenKind::mark, std::string(1, byte), start});
            ++pos;
        } else {
            refusal = strayByte(line, pos);
            return false;
        }
    }
    // A statement may end with one semicolon or none.
    if (tokens.size() > 1 && tokens.back().kind == TokenKind::mark && tokens.back().text == ";") {
        tokens.pop_back();
    }
    return true;
}

std::vector<Token> formTokens(const char* text)
{
    std::vector<Token> tokens;
    Refusal unused;
    std::size_t noComment = 0;
    readTokens(text, tokens, unused, noComment);
    return tokens;
}

// Other spellings of help and quit, as Python's prompt takes them, and
// exit(0), as a C++ program ends itself: they work too, but help lists only
// help and quit.
const std::vector<Form> otherSpellings{
    {"help()", Action::help},
    {"exit", Action::quit},
    {"quit()", Action::quit},
    {"exit()", Action::quit},
    {"exit(0)", Action::quit},
};

// The line's token fits the form's: the same word or mark, a name where the
// form has "Name", a grade where it has 'G'.
bool fits(const Token& line, const Token& form)
{
    const bool literal = form.kind == TokenKind::name || form.kind == TokenKind::grade;
    return line.kind == form.kind && (literal || line.text == form.text);
}

// How many of the line's first tokens fit the form's.
std::size_t fittingTokens(const std::vector<Token>& line, const std::vector<Token>& form)
{
    std::size_t count = 0;
    while (count < line.size() && count < form.size() && fits(line[count], form[count])) {
        ++count;
    }
    return count;
}

// The edits (a byte added, dropped or changed) that turn one word into the other.
std::size_t editDistance(const std::string& typed, const std::string& known)
{
    std::vector<std::size_t> previous(known.size() + 1);
    for (std::size_t j = 0; j <= known.size(); ++j) {
        previous[j] = j;
    }
    for (std::size_t i = 1; i <= typed.size(); ++i) {
        std::vector<std::size_t> current(known.size() + 1);
        current[0] = i;
        for (std::size_t j = 1; j <= known.size(); ++j) {
            const std::size_t changed = previous[j - 1] + (typed[i - 1] == known[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, changed});
        }
        previous = current;
    }
    return previous[known.size()];
}

// The known word nearest to a mistyped one, if it is a typing slip away.
std::string nearestWord(const std::string& word, const std::vector<std::string>& known)
{
    constexpr std::size_t mostEdits = 2;
    std::string nearest;
    std::size_t fewest = mostEdits + 1;
    for (const std::string& candidate : known) {
        const std::size_t edits = editDistance(word, candidate);
        if (edits < fewest && edits < candidate.size()) {
            fewest = edits;
            nearest = candidate;
        }
    }
    return nearest;
}

std::string lowerCase(std::string word)
{
    std::transform(word.begin(), word.end(), word.begin(), [](char byte) {
        return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
    });
    return word;
}

std::string unknownWord(const std::string& word, const std::string& what,
    const std::vector<std::string>& known, const std::string& otherwise)
{
    const std::string nearest = nearestWord(word, known);
    const auto capitals = std::find_if(known.begin(), known.end(),
        [&word](const std::string& candidate) { return lowerCase(word) == lowerCase(candidate); });
    if (capitals != known.end()) {
        std::string reason = "`" + word;
        reason += "`: C++ tells capitals from small letters; did you mean `";
        reason += *capitals;
        return reason + "`?";
    }
    return "`" + word + "` is not " + what + " that map-explore knows; "
        + (nearest.empty() ? otherwise : "did you mean `" + nearest + "`?");
}

// std::map's members that no form uses: the line is C++, but not a form.
const std::vector<std::string> otherMapMembers{"begin", "end", "cbegin", "cend", "rbegin", "rend",
    "crbegin", "crend", "max_size", "emplace_hint", "swap", "extract", "merge", "contains",
    "equal_range", "key_comp", "value_comp", "get_allocator"};

// The members whose calls C++ also takes with other arguments than the forms
// give them, such as try_emplace("Bob").
const std::vector<std::string> membersWithOtherCalls{
    "insert", "emplace", "try_emplace", "insert_or_assign", "erase"};

// roster.member(...) with every bracket closed in its turn, the last one the
// call's own: a call that C++ could make.
bool isWholeCall(const std::vector<Token>& tokens)
{
    constexpr std::size_t callStart = 3;
    if (tokens.size() <= callStart || tokens[callStart].text != "(") {
        return false;
    }
    std::string open;
    for (std::size_t i = callStart; i < tokens.size(); ++i) {
        const std::string& text = tokens[i].text;
        if (tokens[i].kind != TokenKind::mark) {
            continue;
        }
        if (text == "(" || text == "{") {
            open += text == "(" ? ')' : '}';
        } else if (text == ")" || text == "}") {
            if (open.empty() || open.back() != text[0]) {
                return false;
            }
            open.pop_back();
            if (open.empty() && i + 1 != tokens.size()) {
                return false;
            }
        }
    }
    return open.empty();
}

// What a form has at a place, as a learner would be told to write it.
std::string described(const Token& token)
{
    switch (token.kind) {
    case TokenKind::name:
        return "a name in double quotes, such as \"Bea Okon\"";
    case TokenKind::grade:
        return "a grade in single quotes, such as 'A'";
    default:
        return "`" + token.text + "`";
    }
}

std::string expectedOf(const std::vector<Token>& expected)
{
    std::vector<std::string> said;
    for (const Token& token : expected) {
        const std::string text = described(token);
        if (!contains(said, text)) {
            said.push_back(text);
        }
    }
    std::string reason = "expected ";
    for (std::size_t i = 0; i < said.size(); ++i) {
        reason += (i == 0 ? "" : i + 1 == said.size() ? " or " : ", ") + said[i];
    }
    return reason;
}

// The operator that starts at the token `first`: its marks that touch, such as `==`.
std::string operatorAt(const std::vector<Token>& tokens, std::size_t first)
{
    const std::string operatorMarks = "+-*/%=!<>&|^~?:.,";
    std::string text;
    for (std::size_t i = first; i < tokens.size() && tokens[i].kind == TokenKind::mark
         && tokens[i].text.size() == 1 && operatorMarks.find(tokens[i].text[0]) != std::string::npos
         && (i == first || tokens[i].at == tokens[i - 1].at + 1);
         ++i) {
        text += tokens[i].text;
    }
    return text;
}

// A line that holds a whole statement and goes on after it: a second `;`, a
// second statement, or an operator, as if the statement's value could be
// compared or added to in an expression. None applies when a longer form
// goes on with that very mark, as roster.at("Name") goes on with `=`.
std::optional<Refusal> afterAWholeStatement(const std::vector<std::vector<Token>>& forms,
    const std::vector<Token>& tokens, std::size_t longest)
{
    std::size_t whole = 0;
    for (const auto& form : forms) {
        if (form.size() < tokens.size() && fittingTokens(tokens, form) == form.size()) {
            whole = std::max(whole, form.size());
        }
    }
    if (whole == 0 || tokens[whole].kind != TokenKind::mark) {
        return std::nullopt;
    }
    const Token& next = tokens[whole];
    if (next.text == ";") {
        if (whole + 1 == tokens.size()) {
            return Refusal{"`;;` makes an empty statement: one `;` ends a statement", next.at};
        }
        return Refusal{"one statement a line", next.at};
    }
    const std::string mark = operatorAt(tokens, whole);
    if (mark.empty() || (mark.size() == 1 && longest > whole)) {
        return std::nullopt;
    }
    return Refusal{"`" + mark + "` after a whole statement: a statement ends at `;`", next.at};
}

// A comment of C's kind, `/*`, which could run on over the lines below.
std::optional<Refusal> commentOfC(const std::vector<Token>& tokens)
{
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::mark && tokens[i].text == "/" && tokens[i + 1].text == "*"
            && tokens[i + 1].at == tokens[i].at + 1) {
            return Refusal{
                "map-explore takes `//` comments, to the end of the line, not `/*`", tokens[i].at};
        }
    }
    return std::nullopt;
}

// Why no form fits the line's tokens, the way a compiler says it: the first
// token that no form has at its place, and what the forms have there.
Refusal whyNoFormFits(const std::string& line, const std::vector<std::vector<Token>>& forms,
    const std::vector<Token>& tokens)
{
    std::size_t longest = 0;
    for (const auto& form : forms) {
        longest = std::max(longest, fittingTokens(tokens, form));
    }
    // help() and the other spellings are not offered after a bare help or
    // quit ("help me" expects the end), only once their `(` is typed.
    const std::size_t spellingsFrom = forms.size() - otherSpellings.size();
    std::vector<Token> expected;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const auto& form = forms[i];
        const bool offered = i < spellingsFrom || longest > 1;
        if (offered && fittingTokens(tokens, form) == longest && form.size() > longest) {
            expected.push_back(form[longest]);
        }
    }
    const std::optional<Refusal> comment = commentOfC(tokens);
    if (comment) {
        return *comment;
    }
    if (tokens.size() == 1 && tokens[0].text == "roster") {
        return {"`roster` alone is the map: try displayRoster(); or roster.size();", line.size()};
    }
    if (longest == tokens.size()) {
        return {expectedOf(expected), line.size()};
    }
    const std::optional<Refusal> after = afterAWholeStatement(forms, tokens, longest);
    if (after) {
        return *after;
    }
    const Token& token = tokens[longest];
    const std::vector<std::string> firstWords{"roster", "displayRoster", "help", "quit", "exit"};
    if (longest == 0 && token.kind == TokenKind::word) {
        return {unknownWord(token.text, "a name", firstWords, "the map is `roster`"), token.at};
    }
    const bool member = longest == 2 && tokens[0].text == "roster" && tokens[1].text == ".";
    if (member && token.kind == TokenKind::word) {
        std::vector<std::string> members;
        std::transform(expected.begin(), expected.end(), std::back_inserter(members),
            [](const Token& form) { return form.text; });
        if (contains(otherMapMembers, token.text)) {
            return {"this is C++, but not one of the forms that help lists", token.at};
        }
        return {unknownWord(token.text, "a member", members, "type help"), token.at};
    }
    if (tokens.size() > 2 && contains(membersWithOtherCalls, tokens[2].text)
        && isWholeCall(tokens)) {
        return {"this is C++, but not one of the forms that help lists", token.at};
    }
    if (expected.empty()) {
        return {token.text == ";" ? "one statement a line" : "expected the end of the statement",
            token.at};
    }
    return {expectedOf(expected), token.at};
}

// The iterator statements. Their operators are two marks that touch, such
// as `++` and `->`, which the tokens keep apart: here they are one token.
std::vector<Token> withOperators(const std::vector<Token>& tokens)
{
    const std::vector<std::string> pairs{"++", "--", "->", "::", "==", "!="};
    std::vector<Token> joined;
    for (const Token& token : tokens) {
        if (!joined.empty() && token.kind == TokenKind::mark
            && joined.back().kind == TokenKind::mark
            && token.at == joined.back().at + joined.back().text.size()
            && contains(pairs, joined.back().text + token.text)) {
            joined.back().text += token.text;
        } else {
            joined.push_back(token);
        }
    }
    return joined;
}

// The tokens from `pos` on, read against a pattern of words and marks; a
// word of the pattern that is "ID" takes an iterator's name, "NAME" a name
// in double quotes and "GRADE" a grade in single quotes.
struct Reading {
    const std::vector<Token>& tokens;
    std::size_t pos;
    std::vector<std::string> taken; // the names and the grade taken, in order
};

bool isIteratorName(const Token& token)
{
    return token.kind == TokenKind::word && whyNotAnIteratorName(token.text).empty();
}

bool take(Reading& reading, const std::vector<std::string>& pattern)
{
    Reading tried = reading;
    for (const std::string& part : pattern) {
        if (tried.pos >= tried.tokens.size()) {
            return false;
        }
        const Token& token = tried.tokens[tried.pos];
        const bool fitting = part == "ID" ? isIteratorName(token)
            : part == "NAME"              ? token.kind == TokenKind::name
            : part == "GRADE"
            ? token.kind == TokenKind::grade
            : token.kind != TokenKind::name && token.kind != TokenKind::grade && token.text == part;
        if (!fitting) {
            return false;
        }
        if (part == "ID" || part == "NAME" || part == "GRADE") {
            tried.taken.push_back(token.text);
        }
        ++tried.pos;
    }
    reading.pos = tried.pos;
    reading.taken = tried.taken;
    return true;
}

bool takeOperand(Reading& reading, Operand& operand)
{
    if (take(reading, {"roster", ".", "begin", "(", ")"})) {
        operand = {Source::begin, ""};
    } else if (take(reading, {"roster", ".", "end", "(", ")"})) {
        operand = {Source::end, ""};
    } else if (take(reading, {"ID"})) {
        operand = {Source::copy, reading.taken.back()};
    } else {
        return false;
    }
    return true;
}

// A form of the map's members (its pattern), and the iterator that it gives.
using SourceForm = std::pair<std::vector<std::string>, Source>;

// Where an iterator is set from, read into the statement: one of the map's
// members that give an iterator, std::next or std::prev of an iterator, or
// an iterator by its name.
bool takeSource(Reading& reading, Statement& statement)
{
    const std::vector<SourceForm> forms{
        {{"roster", ".", "begin", "(", ")"}, Source::begin},
        {{"roster", ".", "end", "(", ")"}, Source::end},
        {{"roster", ".", "find", "(", "NAME", ")"}, Source::find},
        {{"roster", ".", "lower_bound", "(", "NAME", ")"}, Source::lowerBound},
        {{"roster", ".", "upper_bound", "(", "NAME", ")"}, Source::upperBound},
        {{"roster", ".", "erase", "(", "ID", ")"}, Source::erase},
        {{"ID"}, Source::copy},
    };
    // std::next and std::prev of an iterator, or of roster.begin() or roster.end().
    for (const char* step : {"next", "prev"}) {
        Reading tried = reading;
        Operand operand;
        if (take(tried, {"std", "::", step, "("}) && takeOperand(tried, operand)
            && take(tried, {")"})) {
            reading.pos = tried.pos;
            reading.taken = tried.taken;
            statement.source = std::string(step) == "next" ? Source::next : Source::prev;
            statement.written = "std::" + std::string(step);
            statement.from = operand.iterator;
            statement.fromMember = operand.source == Source::copy ? Source::none : operand.source;
            return true;
        }
    }
    const std::size_t taken = reading.taken.size();
    const auto fitting = std::find_if(forms.begin(), forms.end(),
        [&reading](const SourceForm& form) { return take(reading, form.first); });
    if (fitting == forms.end()) {
        return false;
    }
    const Source source = fitting->second;
    statement.source = source;
    // The name that find and the bounds look up, or the iterator set from.
    if (reading.taken.size() > taken) {
        const bool search = source == Source::find || source == Source::lowerBound
            || source == Source::upperBound;
        (search ? statement.name : statement.from) = reading.taken[taken];
    }
    return true;
}

const char* const sourcesExpected
    = "an iterator: roster.begin(), roster.end(), roster.find(\"Name\"), "
      "roster.lower_bound(\"Name\"), roster.upper_bound(\"Name\"), roster.erase(it), "
      "std::next(it), std::prev(it) or another iterator";

// An iterator statement being read: the tokens with their operators joined,
// and the refusal once one of them starts a statement that goes wrong.
struct IteratorLine {
    std::vector<Token> tokens;
    std::optional<Refusal> refusal;
};

bool readsToTheEnd(const Reading& reading)
{
    return reading.pos == reading.tokens.size();
}

void refuseAt(IteratorLine& line, std::size_t token, const std::string& reason)
{
    const std::vector<Token>& tokens = line.tokens;
    line.refusal = Refusal{reason, token < tokens.size() ? tokens[token].at : tokens.back().at + 1};
}

// it = ...; and auto it = ...; once the `=` is read: where it is set from.
std::optional<Statement> readSetting(IteratorLine& line, Reading& reading, Statement statement)
{
    if (!takeSource(reading, statement) || !readsToTheEnd(reading)) {
        refuseAt(line, reading.pos, std::string("expected ") + sourcesExpected);
        return std::nullopt;
    }
    return statement;
}

// auto it = ...; and it = ...; with one `=`, not `==`.
std::optional<Statement> readDeclarationOrAssignment(IteratorLine& line)
{
    const std::vector<Token>& tokens = line.tokens;
    Statement statement;
    statement.action = Action::iteratorSet;
    Reading reading{tokens, 0, {}};
    if (tokens.front().kind == TokenKind::word && tokens.front().text == "auto") {
        if (tokens.size() < 2 || tokens[1].kind != TokenKind::word) {
            refuseAt(line, 1, "expected the iterator's name after `auto`");
            return std::nullopt;
        }
        const std::string why = whyNotAnIteratorName(tokens[1].text);
        if (!why.empty()) {
            refuseAt(line, 1, why);
            return std::nullopt;
        }
        reading.pos = 2;
        if (!take(reading, {"="})) {
            refuseAt(line, 2, "expected `=`: an iterator is declared as auto it = roster.begin();");
            return std::nullopt;
        }
        statement.iterator = tokens[1].text;
        statement.declares = true;
        return readSetting(line, reading, statement);
    }
    if (take(reading, {"ID", "="})) {
        statement.iterator = reading.taken[0];
        return readSetting(line, reading, statement);
    }
    return std::nullopt;
}

// ++it; it++; --it; it--;
std::optional<Statement> readStep(const IteratorLine& line)
{
    for (const char* step : {"++", "--"}) {
        Reading reading{line.tokens, 0, {}};
        if ((take(reading, {step, "ID"}) || take(reading, {"ID", step}))
            && readsToTheEnd(reading)) {
            Statement statement;
            statement.action = Action::iteratorSet;
            statement.iterator = reading.taken[0];
            statement.from = statement.iterator;
            statement.written = step;
            statement.source = statement.written == "++" ? Source::next : Source::prev;
            return statement;
        }
    }
    return std::nullopt;
}

// it->first; (*it).second; *it; it->second = 'G';
std::optional<Statement> readEntry(const IteratorLine& line)
{
    struct ReadForm {
        std::vector<std::string> pattern;
        Member member;
        const char* written;
    };
    const std::vector<ReadForm> reads{
        {{"ID", "->", "first"}, Member::key, "->"},
        {{"ID", "->", "second"}, Member::grade, "->"},
        {{"(", "*", "ID", ")", ".", "first"}, Member::key, "*"},
        {{"(", "*", "ID", ")", ".", "second"}, Member::grade, "*"},
        {{"*", "ID"}, Member::entry, "*"},
    };
    for (const ReadForm& form : reads) {
        Reading reading{line.tokens, 0, {}};
        if (!take(reading, form.pattern)) {
            continue;
        }
        Statement statement;
        statement.action = Action::iteratorRead;
        statement.iterator = reading.taken[0];
        statement.member = form.member;
        statement.written = form.written;
        if (form.member == Member::grade && take(reading, {"=", "GRADE"})) {
            statement.action = Action::iteratorGradeAssign;
            statement.grade = reading.taken[1][0];
        }
        if (readsToTheEnd(reading)) {
            return statement;
        }
    }
    return std::nullopt;
}

// it == roster.end(); it != jt; and the like; and roster.erase(it);
std::optional<Statement> readComparisonOrErase(const IteratorLine& line)
{
    const std::vector<Token>& tokens = line.tokens;
    Statement statement;
    Reading reading{tokens, 0, {}};
    if (takeOperand(reading, statement.left) && reading.pos < tokens.size()
        && (tokens[reading.pos].text == "==" || tokens[reading.pos].text == "!=")) {
        statement.equal = tokens[reading.pos].text == "==";
        ++reading.pos;
        if (takeOperand(reading, statement.right) && readsToTheEnd(reading)) {
            statement.action = Action::iteratorCompare;
            return statement;
        }
    }
    reading.pos = 0;
    reading.taken.clear();
    if (take(reading, {"roster", ".", "erase", "(", "ID", ")"}) && readsToTheEnd(reading)) {
        statement.action = Action::iteratorErase;
        statement.from = reading.taken[0];
        return statement;
    }
    return std::nullopt;
}

// The iterator statement that the tokens make; nullopt when they make none,
// and then a refusal when they start one (`auto`, or an iterator and `=`)
// that goes wrong.
std::optional<Statement> readIteratorStatement(
    const std::vector<Token>& lineTokens, std::optional<Refusal>& refusal)
{
    IteratorLine line{withOperators(lineTokens), std::nullopt};
    std::optional<Statement> statement = readDeclarationOrAssignment(line);
    if (!statement && !line.refusal) {
        statement = readStep(line);
    }
    if (!statement && !line.refusal) {
        statement = readEntry(line);
    }
    if (!statement && !line.refusal) {
        statement = readComparisonOrErase(line);
    }
    refusal = line.refusal;
    return statement;
}

Statement statementOf(Action action)
{
    Statement statement;
    statement.action = action;
    return statement;
}

Statement notUnderstood(const Refusal& refusal)
{
    Statement statement;
    statement.reason = refusal.reason;
    statement.at = refusal.at;
    return statement;
}

} // namespace

Statement readStatement(const std::string& line)
{
    std::vector<Token> tokens;
    Refusal refusal;
    std::size_t commentAt = 0;
    if (!readTokens(line, tokens, refusal, commentAt)) {
        return notUnderstood(refusal);
    }
    if (tokens.empty()) {
        return statementOf(Action::blank);
    }
    std::optional<Refusal> iteratorRefusal;
    std::optional<Statement> iteratorStatement = readIteratorStatement(tokens, iteratorRefusal);
    if (iteratorRefusal) {
        return notUnderstood(*iteratorRefusal);
    }
    if (iteratorStatement) {
        iteratorStatement->commentAt = commentAt;
        return *iteratorStatement;
    }
    std::vector<std::vector<Token>> forms;
    std::vector<Action> actions;
    for (const auto* list : {&statementForms, &otherSpellings}) {
        for (const Form& form : *list) {
            forms.push_back(formTokens(form.text));
            actions.push_back(form.action);
        }
    }
    for (std::size_t i = 0; i < forms.size(); ++i) {
        if (forms[i].size() != tokens.size() || fittingTokens(tokens, forms[i]) != tokens.size()) {
            continue;
        }
        Statement statement = statementOf(actions[i]);
        statement.commentAt = commentAt;
        for (const Token& token : tokens) {
            if (token.kind == TokenKind::name) {
                statement.name = token.text;
            } else if (token.kind == TokenKind::grade) {
                statement.grade = token.text[0];
            }
        }
        return statement;
    }
    refusal = whyNoFormFits(line, forms, tokens);
    return notUnderstood(refusal);
}

bool insertsAMissingName(Action action)
{
    switch (action) {
    case Action::subscriptAssign:
    case Action::subscript:
    case Action::insert:
    case Action::insertOrAssign:
    case Action::emplace:
    case Action::tryEmplace:
        return true;
    default:
        return false;
    }
}

std::string whyNotAnIteratorName(const std::string& word)
{
    // C++'s keywords, C++20's among them, and the words that spell its operators.
    static const std::vector<std::string> keywords{"alignas", "alignof", "and", "and_eq", "asm",
        "auto", "bitand", "bitor", "bool", "break", "case", "catch", "char", "char8_t", "char16_t",
        "char32_t", "class", "compl", "concept", "const", "consteval", "constexpr", "constinit",
        "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype", "default",
        "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern",
        "false", "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable",
        "namespace", "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or", "or_eq",
        "private", "protected", "public", "register", "reinterpret_cast", "requires", "return",
        "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct", "switch",
        "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
        "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor",
        "xor_eq"};
    // The map and map-explore's own words; the names that the session's
    // program (--cpp) gives its type and its helpers; and the macros of its
    // headers that look like names, which would stand in for the iterator's
    // (unix and linux too, which g++ defines when not asked for strict C++).
    static const std::vector<std::string> used{"roster", "Roster", "displayRoster", "std", "main",
        "help", "quit", "exit", "nameLiteral", "gradeLiteral", "entryLiteral", "printGrade",
        "printCount", "printBool", "printPosition", "printInserted", "printOutOfRange", "printHelp",
        "printName", "printEntry", "errno", "stdin", "stdout", "stderr", "offsetof", "assert",
        "unix", "linux"};
    if (contains(keywords, word)) {
        return "`" + word + "` is a C++ keyword: an iterator needs a name of its own";
    }
    if (contains(used, word)) {
        return "`" + word + "` is a name in use already: an iterator needs a name of its own";
    }
    const bool capitals = std::none_of(
        word.begin(), word.end(), [](char byte) { return byte >= 'a' && byte <= 'z'; });
    if (word.find("__") != std::string::npos
        || (word.size() > 1 && word[0] == '_' && word[1] >= 'A' && word[1] <= 'Z')) {
        return "`" + word
            + "`: names with `__`, or `_` and a capital, belong to the compiler and its library";
    }
    if (capitals) {
        return "`" + word + "`: a name in capitals alone is how the headers name their macros";
    }
    return "";
}
