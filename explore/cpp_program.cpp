#include "cpp_program.h"

#include "explorer.h"
#include "iterators.h"
#include "lines.h"
#include "shown_line.h"
#include "statement.h"

#include <array>
#include <cstddef>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The program's opening: what it is, and why it prints less than map-explore.
const char* const opening
    = R"(// roster-session.cpp: a session of map-explore, the lesson's roster with
// the learner's own statements, as a program of its own. It starts with the
// lesson's six students; each statement after them is one that map-explore
// ran, written as it was typed, and prints the answer that map-explore gave.
//
// map-explore's roster compares names with a comparator that notes each name
// it is handed, to show after each statement the names its search compared
// ("compared with ...") and the moves that rebalanced its tree ("moves:
// ..."), and the hops of each iterator along its tree ("walked: ..."). This
// roster is a plain std::map, which has no such comparator, so those lines
// are not printed here. Every other answer is, line for line,
// when this program is built with the same standard library as map-explore:
// the message of at()'s exception is the library's.
//
// Build and run it with any C++17 compiler:
//   c++ -std=c++17 -Wall -Wextra -o roster-session roster-session.cpp
//   ./roster-session
#include <cstddef>
#include <iostream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

// Each student's full name mapped to a grade letter, kept in name order.
using Roster = std::map<std::string, char>;

Roster roster;
)";

// The helpers that print each kind of value as map-explore writes it, as C++
// would write it; each one is written into the program only if it is used.
enum Helper : unsigned {
    nameLiteral = 1U << 0U,
    gradeLiteral = 1U << 1U,
    entryLiteral = 1U << 2U,
    printGrade = 1U << 3U,
    printCount = 1U << 4U,
    printBool = 1U << 5U,
    printPosition = 1U << 6U,
    printInserted = 1U << 7U,
    printOutOfRange = 1U << 8U,
    displayRoster = 1U << 9U,
    printHelp = 1U << 10U,
    printName = 1U << 11U,
    printEntry = 1U << 12U,
};

struct HelperText {
    Helper helper;
    const char* name;
    unsigned uses; // the helpers it calls
    const char* text;
};

const std::array<HelperText, 12> helperTexts{{
    {nameLiteral, "nameLiteral", 0, R"(
// A name as a string literal: "Kwame Ito", a quote or a backslash escaped.
std::string nameLiteral(const std::string& name)
{
    std::string literal = "\"";
    for (const char byte : name) {
        if (byte == '"' || byte == '\\') {
            literal += '\\';
        }
        literal += byte;
    }
    return literal + '"';
}
)"},
    {gradeLiteral, "gradeLiteral", 0, R"(
// A grade as a character literal: 'A', or '\0', the grade that the subscript
// gives a name it inserts.
std::string gradeLiteral(char grade)
{
    if (grade == '\0') {
        return "'\\0'";
    }
    if (grade == '\'' || grade == '\\') {
        return std::string("'\\") + grade + "'";
    }
    return std::string("'") + grade + "'";
}
)"},
    {entryLiteral, "entryLiteral", nameLiteral | gradeLiteral, R"(
// An entry, the map's pair of a name and a grade, as the pair's braces:
// {"Kwame Ito", 'B'}.
std::string entryLiteral(const Roster::value_type& entry)
{
    return "{" + nameLiteral(entry.first) + ", " + gradeLiteral(entry.second) + "}";
}
)"},
    {printGrade, "printGrade", gradeLiteral, R"(
void printGrade(char grade)
{
    std::cout << gradeLiteral(grade) << '\n';
}
)"},
    {printCount, "printCount", 0, R"(
// A count or a size: count() and erase() give 1 or 0, as a map holds each
// name at most once.
void printCount(std::size_t count)
{
    std::cout << count << '\n';
}
)"},
    {printBool, "printBool", 0, R"(
void printBool(bool value)
{
    std::cout << (value ? "true" : "false") << '\n';
}
)"},
    {printPosition, "printPosition", entryLiteral, R"(
// An iterator as the entry it points to, or as roster.end(), past the last.
void printPosition(Roster::const_iterator position)
{
    if (position == roster.end()) {
        std::cout << "roster.end()\n";
    } else {
        std::cout << entryLiteral(*position) << '\n';
    }
}
)"},
    {printInserted, "printInserted", entryLiteral, R"(
// insert and its kin give the entry with that name and whether they inserted
// it: false when the name was there already.
void printInserted(const std::pair<Roster::iterator, bool>& result)
{
    std::cout << "{" << entryLiteral(*result.first) << ", "
              << (result.second ? "true" : "false") << "}\n";
}
)"},
    {printOutOfRange, "printOutOfRange", 0, R"(
// What at() throws for a name that is not there: it never inserts one.
void printOutOfRange(const std::out_of_range& error)
{
    std::cout << "std::out_of_range: " << error.what() << '\n';
}
)"},
    {displayRoster, "displayRoster", 0, R"(
// Every student in name order with the grade, and the class size, as the
// lesson lists them: walking the map visits the names in order.
void displayRoster()
{
    for (const auto& [name, grade] : roster) {
        std::cout << name << "---->> " << grade << '\n';
    }
    std::cout << '\n' << "The class size is " << roster.size() << "\n\n";
}
)"},
    {printName, "printName", nameLiteral, R"(
void printName(const std::string& name)
{
    std::cout << nameLiteral(name) << '\n';
}
)"},
    {printEntry, "printEntry", entryLiteral, R"(
// What *it gives: the entry itself, the pair of a name and a grade.
void printEntry(const Roster::value_type& entry)
{
    std::cout << entryLiteral(entry) << '\n';
}
)"},
}};

// The helper that prints the value of a statement, or none for a statement
// with no value.
Helper printerOf(Action action)
{
    switch (action) {
    case Action::subscriptAssign:
    case Action::subscript:
    case Action::at:
    case Action::atAssign:
        return printGrade;
    case Action::insert:
    case Action::insertOrAssign:
    case Action::emplace:
    case Action::tryEmplace:
        return printInserted;
    case Action::find:
    case Action::lowerBound:
    case Action::upperBound:
        return printPosition;
    case Action::count:
    case Action::erase:
    case Action::size:
        return printCount;
    case Action::empty:
        return printBool;
    case Action::displayRoster:
        return displayRoster;
    case Action::iteratorSet:
    case Action::iteratorErase:
        return printPosition;
    case Action::iteratorGradeAssign:
        return printGrade;
    case Action::iteratorCompare:
        return printBool;
    case Action::help:
        return printHelp;
    default:
        return Helper{};
    }
}

// What it->first; and its kin print: a name, a grade or the whole entry.
Helper readPrinterOf(const Statement& statement)
{
    switch (statement.member) {
    case Member::key:
        return printName;
    case Member::grade:
        return printGrade;
    case Member::entry:
        break;
    }
    return printEntry;
}

Helper printerOfStatement(const Statement& statement)
{
    return statement.action == Action::iteratorRead ? readPrinterOf(statement)
                                                    : printerOf(statement.action);
}

// Each helper used, with every helper that it calls in turn: a helper calls
// only those above it in the table, so one pass up from the end finds them all.
unsigned withTheirUses(unsigned used)
{
    return std::accumulate(
        helperTexts.rbegin(), helperTexts.rend(), used, [](unsigned all, const HelperText& helper) {
            return (all & helper.helper) != 0U ? all | helper.uses : all;
        });
}

// map-explore's help lists its forms; the program does the same, each form
// as a raw string literal (none holds a ")" and a quote together).
std::string helpText()
{
    std::string text
        = "\n// map-explore's help: the statements it understands.\nvoid printHelp()\n{\n";
    const auto addLine = [&text](const std::string& form) {
        text += "    std::cout << R\"(" + form + ")\" << '\\n';\n";
    };
    for (const Form& form : statementForms) {
        if (form.action == Action::help) {
            for (const char* iteratorForm : iteratorForms) {
                addLine(iteratorForm);
            }
        }
        addLine(form.text);
    }
    // map-explore's help ends with lines about its moves: and walked: lines,
    // which a plain std::map cannot give.
    return text
        + "    // map-explore's help also explains its moves: and walked: lines; this program\n"
          "    // has neither.\n}\n";
}

bool isBlank(char byte)
{
    return byte == ' ' || byte == '\t';
}

// The statement's expression: the line without the blanks around it and
// without its semicolon, which map-explore does not require.
std::string expressionOf(const std::string& line)
{
    std::size_t begin = 0;
    std::size_t end = line.size();
    while (begin < end && isBlank(line[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(line[end - 1])) {
        --end;
    }
    if (end > begin && line[end - 1] == ';') {
        --end;
        while (end > begin && isBlank(line[end - 1])) {
            --end;
        }
    }
    return line.substr(begin, end - begin);
}

// The characters that make the order of the text around them differ from
// its order in the file (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to
// U+2069), by their UTF-8 bytes and their code point. A compiler warns of
// them even in a comment, as they can make code read otherwise than it is.
struct BidiControl {
    const char* bytes;
    const char* codePoint;
};

const std::array<BidiControl, 12> bidiControls{{
    {"\xD8\x9C", "061C"},
    {"\xE2\x80\x8E", "200E"},
    {"\xE2\x80\x8F", "200F"},
    {"\xE2\x80\xAA", "202A"},
    {"\xE2\x80\xAB", "202B"},
    {"\xE2\x80\xAC", "202C"},
    {"\xE2\x80\xAD", "202D"},
    {"\xE2\x80\xAE", "202E"},
    {"\xE2\x81\xA6", "2066"},
    {"\xE2\x81\xA7", "2067"},
    {"\xE2\x81\xA8", "2068"},
    {"\xE2\x81\xA9", "2069"},
}};

// The text with each such character written as its universal character
// name, \uXXXX, which C++ reads as the same character.
std::string withBidiNamed(const std::string& text)
{
    std::string named;
    for (std::size_t pos = 0; pos < text.size();) {
        bool found = false;
        for (const BidiControl& control : bidiControls) {
            const std::string bytes = control.bytes;
            if (text.compare(pos, bytes.size(), bytes) == 0) {
                named += std::string("\\u") + control.codePoint;
                pos += bytes.size();
                found = true;
                break;
            }
        }
        if (!found) {
            named += text[pos];
            ++pos;
        }
    }
    return named;
}

// A statement as code: as the learner typed it, except that in its string
// literals the characters above are named, and a question mark that follows
// another is escaped (\?), since two of them begin a trigraph, which C++17
// no longer reads but compilers still warn of.
std::string codeOf(const std::string& expression)
{
    std::string code;
    for (const char byte : withBidiNamed(expression)) {
        if (byte == '?' && !code.empty() && code.back() == '?') {
            code += '\\';
        }
        code += byte;
    }
    return code;
}

// Text as the text of a comment: every control byte and every byte that is
// not UTF-8 written as \xHH, the characters above named, and its end
// written so that the comment cannot run on into the next line: a final
// backslash as \x5C, and the slash of a final trigraph "??/" as \x2F, as
// that trigraph is a backslash to a compiler that still reads trigraphs
// (and the others warn of it).
std::string commentOf(const std::string& line, std::size_t bytes)
{
    std::string text = withBidiNamed(shownLine(line, bytes));
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    if (!text.empty() && text.back() == '\\') {
        text.pop_back();
        text += "\\x5C";
    }
    const std::string trigraph = "?\?/";
    if (text.size() >= trigraph.size()
        && text.compare(text.size() - trigraph.size(), trigraph.size(), trigraph) == 0) {
        text.pop_back();
        text += "\\x2F";
    }
    return text;
}

// A refused line as a comment: why map-explore refused it, in its words,
// and the line below.
std::string refusedLine(const std::string& reason, const std::string& line, std::size_t bytes)
{
    return "    // Refused by map-explore: " + commentOf(reason, maxLineBytes) + "\n    //   "
        + commentOf(line, bytes) + "\n";
}

// How a statement is written into main: its value printed, and for at(),
// which throws for a missing name, caught as map-explore catches it.
std::string statementCode(const Statement& statement, const std::string& line)
{
    const std::string code = codeOf(expressionOf(line.substr(0, statement.commentAt)));
    // The learner's own comment stays one, after the statement.
    const std::string comment = statement.commentAt < line.size()
        ? " //" + commentOf(line.substr(statement.commentAt + 2), maxLineBytes)
        : "";
    const Helper printer = printerOfStatement(statement);
    if (statement.action == Action::help) {
        return "    // help: map-explore lists the statements it understands.\n"
               "    printHelp();"
            + comment + "\n";
    }
    if (statement.action == Action::at || statement.action == Action::atAssign) {
        return "    try {\n"
               "        printGrade("
            + code + ");" + comment
            + "\n"
              "    } catch (const std::out_of_range& error) {\n"
              "        printOutOfRange(error);\n"
              "    }\n";
    }
    // An iterator set to itself changes nothing, and clang++ warns of it
    // (-Wself-assign-overloaded): the program keeps it as a comment.
    if (statement.action == Action::iteratorSet && statement.source == Source::copy
        && statement.from == statement.iterator) {
        return "    // "
            + commentOf(expressionOf(line.substr(0, statement.commentAt)), maxLineBytes)
            + "; (an iterator set to itself changes nothing)" + comment + "\n    printPosition("
            + statement.iterator + ");\n";
    }
    // An iterator is set as the statement sets it, then printed where it points.
    if (statement.action == Action::iteratorSet) {
        return "    " + code + ";" + comment + "\n    printPosition(" + statement.iterator + ");\n";
    }
    if (printer == Helper{} || printer == displayRoster) {
        return "    " + code + ";" + comment + "\n";
    }
    std::string name;
    for (const HelperText& helper : helperTexts) {
        if (helper.helper == printer) {
            name = helper.name;
        }
    }
    return "    " + name + "(" + code + ");" + comment + "\n";
}

std::string lineTooLong()
{
    return "line too long: a line holds at most " + std::to_string(maxLineBytes) + " bytes";
}

} // namespace

CppWriting startCppProgram()
{
    CppWriting writing;
    writing.body = "    // The lesson's six, each added with the subscript: it inserts the\n"
                   "    // name, and the assignment stores the grade.\n";
    for (const Student& student : lessonStudents) {
        writing.body
            += "    roster[\"" + std::string(student.name) + "\"] = '" + student.grade + "';\n";
    }
    // The session runs on a roster of its own, beside the one in use.
    swapExplorer(writing.session);
    startRoster();
    swapExplorer(writing.session);
    writing.body += "\n    // The session.\n";
    return writing;
}

std::string addCppLine(CppWriting& writing, const std::string& line, bool tooLong)
{
    if (writing.stopped) {
        return "";
    }
    if (tooLong || line.size() > maxLineBytes) {
        // Its start is enough to tell which line it was.
        writing.body += refusedLine(lineTooLong(), line, shownBytesOnTerminal);
        return lineTooLong();
    }
    const Statement statement = readStatement(line);
    if (statement.action == Action::quit) {
        writing.body += "    // quit: map-explore stopped reading here.\n";
        writing.stopped = true;
        return "";
    }
    // An empty line, or a comment alone, does nothing.
    if (statement.action == Action::blank) {
        return "";
    }
    if (statement.action == Action::notUnderstood) {
        writing.body += refusedLine(statement.reason, line, maxLineBytes);
        // As map-explore says it: the line, then why.
        return "`" + shownLine(line) + "`: " + statement.reason;
    }
    // The statement runs on the session's own roster, so that a line that
    // map-explore refuses (a new name for a full roster, an iterator used
    // where C++ leaves it undefined) is refused here as there.
    swapExplorer(writing.session);
    const StatementRecord record = runStatement(line);
    swapExplorer(writing.session);
    if (!record.refusal.reason.empty()) {
        writing.body += refusedLine(record.refusal.reason, line, maxLineBytes);
        return record.refusal.reason;
    }
    writing.used |= printerOfStatement(statement);
    if (statement.action == Action::at || statement.action == Action::atAssign) {
        writing.used |= printOutOfRange;
    }
    writing.body += statementCode(statement, line);
    return "";
}

std::string finishCppProgram(const CppWriting& writing)
{
    std::string program = opening;
    const unsigned used = withTheirUses(writing.used);
    for (const HelperText& helper : helperTexts) {
        if ((used & helper.helper) != 0U) {
            program += helper.text;
        }
    }
    if ((used & printHelp) != 0U) {
        program += helpText();
    }
    return program + "\nint main()\n{\n" + writing.body + "    return 0;\n}\n";
}

std::string cppProgram(const std::string& input)
{
    CppWriting writing = startCppProgram();
    // The lines as map-explore reads them from a file or a pipe.
    std::istringstream lines(input);
    std::string line;
    for (bool first = true;; first = false) {
        const LineRead read = readLine(lines, line, first);
        if (read == LineRead::end) {
            break;
        }
        addCppLine(writing, line, read == LineRead::tooLong);
    }
    return finishCppProgram(writing);
}
