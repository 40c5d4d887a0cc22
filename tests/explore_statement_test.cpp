// The statement reader of map-explore: which lines it understands, and what
// it reads from them; and the line as it is shown back when not understood.
#include "completion.h"
#include "shown_line.h"
#include "statement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LineCase {
    std::string line;
    Action action;
    std::string name;
    char grade;
};

std::ostream& operator<<(std::ostream& out, const LineCase& lineCase)
{
    return out << testing::PrintToString(lineCase.line);
}

LineCase bad(std::string line)
{
    return {std::move(line), Action::notUnderstood, "", '\0'};
}

LineCase blank(std::string line)
{
    return {std::move(line), Action::blank, "", '\0'};
}

const std::string fortyBytes(40, 'n');

const std::vector<LineCase> lineCases{
    // Every form, as help writes it.
    {R"(roster["Zoë Achter"] = 'A';)", Action::subscriptAssign, "Zoë Achter", 'A'},
    {R"(roster["Bea Okon"];)", Action::subscript, "Bea Okon", '\0'},
    {R"(roster.insert({"Bea Okon", 'C'});)", Action::insert, "Bea Okon", 'C'},
    {R"(roster.insert_or_assign("Bea Okon", 'C');)", Action::insertOrAssign, "Bea Okon", 'C'},
    {R"(roster.emplace("Bea Okon", 'C');)", Action::emplace, "Bea Okon", 'C'},
    {R"(roster.try_emplace("Bea Okon", 'C');)", Action::tryEmplace, "Bea Okon", 'C'},
    {R"(roster.at("Bea Okon");)", Action::at, "Bea Okon", '\0'},
    {R"(roster.at("Bea Okon") = 'F';)", Action::atAssign, "Bea Okon", 'F'},
    {R"(roster.find("Bea Okon");)", Action::find, "Bea Okon", '\0'},
    {R"(roster.count("Bea Okon");)", Action::count, "Bea Okon", '\0'},
    {R"(roster.lower_bound("B");)", Action::lowerBound, "B", '\0'},
    {R"(roster.upper_bound("B");)", Action::upperBound, "B", '\0'},
    {R"(roster.erase("Bea Okon");)", Action::erase, "Bea Okon", '\0'},
    {"roster.clear();", Action::clear, "", '\0'},
    {"roster.size();", Action::size, "", '\0'},
    {"roster.empty();", Action::empty, "", '\0'},
    {"displayRoster();", Action::displayRoster, "", '\0'},
    {"help", Action::help, "", '\0'},
    {"quit", Action::quit, "", '\0'},
    // The semicolon is optional, and spaces and tabs are free between tokens.
    {"roster.size()", Action::size, "", '\0'},
    {"help;", Action::help, "", '\0'},
    {"quit ;", Action::quit, "", '\0'},
    {R"(  roster . find ( "X" ) ;  )", Action::find, "X", '\0'},
    {"\troster\t[\t\"X\"\t]\t=\t'B'\t", Action::subscriptAssign, "X", 'B'},
    {R"(roster.insert( { "X" , 'B' } ))", Action::insert, "X", 'B'},
    // Spaces inside a name are part of it.
    {R"(roster.find(" X "))", Action::find, " X ", '\0'},
    // Escapes in names and grades.
    {R"(roster.find("Say \"hi\""))", Action::find, "Say \"hi\"", '\0'},
    {R"(roster.find("back\\slash"))", Action::find, "back\\slash", '\0'},
    {R"(roster["X"] = '\'')", Action::subscriptAssign, "X", '\''},
    {R"(roster["X"] = '\\')", Action::subscriptAssign, "X", '\\'},
    {R"(roster["X"] = '\0')", Action::subscriptAssign, "X", '\0'},
    {R"(roster["X"] = ' ')", Action::subscriptAssign, "X", ' '},
    {R"(roster["X"] = '~')", Action::subscriptAssign, "X", '~'},
    {R"(roster["X"] = '"')", Action::subscriptAssign, "X", '"'},
    // A name of 40 bytes, and one of 40 bytes with an escape written in 41.
    {"roster.find(\"" + fortyBytes + "\")", Action::find, fortyBytes, '\0'},
    {R"(roster.find("\\)" + std::string(39, 'n') + "\")", Action::find, "\\" + std::string(39, 'n'),
        '\0'},
    // UTF-8 names: two, three and four bytes a character.
    {"roster.find(\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\")", Action::find,
        "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", '\0'},

    // The iterators' statements, the operators of two marks written apart
    // from their names or not.
    {R"(auto it = roster.find("Bea Okon");)", Action::iteratorSet, "Bea Okon", '\0'},
    {R"(auto_2 = roster.upper_bound("B"))", Action::iteratorSet, "B", '\0'},
    {"auto last = std::prev(roster.end());", Action::iteratorSet, "", '\0'},
    {"jt = std :: next ( it )", Action::iteratorSet, "", '\0'},
    {"++ it;", Action::iteratorSet, "", '\0'},
    {"it--", Action::iteratorSet, "", '\0'},
    {"it = roster.erase(it);", Action::iteratorSet, "", '\0'},
    {"it -> first;", Action::iteratorRead, "", '\0'},
    {"( * it ) . second", Action::iteratorRead, "", '\0'},
    {"*it", Action::iteratorRead, "", '\0'},
    {"it->second = 'F';", Action::iteratorGradeAssign, "", 'F'},
    {"roster.begin() != it", Action::iteratorCompare, "", '\0'},
    {"it == jt;", Action::iteratorCompare, "", '\0'},
    {"roster.erase(it);", Action::iteratorErase, "", '\0'},
    bad("auto for = roster.begin();"),
    bad("auto roster = roster.begin();"),
    bad("auto NULL = roster.end();"),
    bad("auto __it = roster.end();"),
    bad("auto it roster.begin();"),
    bad(R"(auto it = roster.fnd("X");)"),
    bad("auto it = std::next(roster);"),
    bad("it = = jt;"),
    bad("+ +it;"),
    bad("it - > first;"),
    bad("it->third;"),
    bad("it->second = \"A\";"),
    bad("it"),

    // Blank lines and comments do nothing; quit has other spellings.
    blank(""),
    blank("   "),
    blank("\t"),
    blank("// a comment"),
    {"roster.size(); // and a comment", Action::size, "", '\0'},
    {R"(roster.find("a//b"))", Action::find, "a//b", '\0'},
    {"exit", Action::quit, "", '\0'},
    {"quit()", Action::quit, "", '\0'},
    {"exit();", Action::quit, "", '\0'},
    {"exit(0);", Action::quit, "", '\0'},
    {"help()", Action::help, "", '\0'},

    // Lines that are not understood.
    bad(";"),
    bad("/ / roster.size();"),
    bad("roster.size();;"),
    bad("roster.size(); roster.size();"),
    bad("Roster.size();"),
    bad("roster.Size();"),
    bad("roster.siz e();"),
    bad("rost er.size();"),
    bad("roster.size(1);"),
    bad("roster.size"),
    bad("roster->size();"),
    bad("std::cout << roster.size();"),
    bad("roster.clear()."),
    bad("help me"),
    bad("HELP"),
    bad(R"(roster.find(X);)"),
    bad(R"(roster.find('X');)"),
    bad(R"(roster.find("X", 'A');)"),
    bad(R"(roster.find("X");})"),
    bad(R"(roster.insert({"X", 'A'}});)"),
    bad(R"(roster.insert({"X", 'A');)"),
    bad(R"(roster.insert("X", 'A');)"),
    bad(R"(roster.emplace({"X", 'A'});)"),
    bad(R"(roster["X"] = "A";)"),
    bad(R"(roster["X"] = A;)"),
    bad(R"(roster["X"] = 'A)"),
    bad(R"(roster["X"] = '';)"),
    bad(R"(roster["X"] = 'AB';)"),
    bad(R"(roster["X"] = ''';)"),
    bad(R"(roster["X"] = '\';)"),
    bad(R"(roster["X"] = '\n';)"),
    bad(R"(roster["X"] = '\x41';)"),
    bad("roster[\"X\"] = '\xC3\xA9';"),
    bad("roster[\"X\"] = '\t';"),
    bad("roster[\"X\"] = '\x7F';"),
    bad(R"(roster["X"] = 'A' = 'B';)"),
    bad(R"(roster["X"] 'A';)"),
    // Names: missing quotes, bad escapes, empty, too long, control and bad bytes.
    bad(R"(roster.find("X);)"),
    bad(R"(roster.find("X\");)"),
    bad(R"(roster.find(X");)"),
    bad(R"(roster.find("");)"),
    bad("roster.find(\"" + fortyBytes + "n\");"),
    bad(R"(roster.find("a\nb");)"),
    bad(R"(roster.find("a\tb");)"),
    bad(R"(roster.find("a\x41");)"),
    bad(R"(roster.find("\");)"),
    bad(std::string("roster.find(\"a\0b\");", 19)),
    bad(std::string("roster.size();\0", 15)),
    bad("roster.find(\"a\tb\");"),
    bad("roster.find(\"a\x1B[2Jb\");"),
    bad("roster.find(\"a\x7F\");"),
    bad("roster.find(\"caf\xE9\");"),
    bad("roster.find(\"\xC3\");"),
    bad("roster.find(\"\xC0\xAF\");"),
    bad("roster.find(\"\xED\xA0\x80\");"),
    bad("roster.find(\"\xF4\x90\x80\x80\");"),
    bad("roster.find(\"\xFF\");"),
    bad("roster.find(\"a" + std::string("\xC2\x9B") + "31m\");"),
    bad("roster.size();\r"),
    bad("roster.size();\x1B[A"),
};

class StatementReader : public testing::TestWithParam<LineCase> { };

TEST_P(StatementReader, ReadsTheLine)
{
    const LineCase& expected = GetParam();
    const Statement statement = readStatement(expected.line);
    EXPECT_EQ(statement.action, expected.action);
    EXPECT_EQ(statement.name, expected.name);
    EXPECT_EQ(statement.grade, expected.grade);
    // A refusal always says why, and points into the line or just past it.
    EXPECT_EQ(statement.reason.empty(), statement.action != Action::notUnderstood);
    EXPECT_LE(statement.at, expected.line.size());
}

INSTANTIATE_TEST_SUITE_P(Lines, StatementReader, testing::ValuesIn(lineCases));

TEST(StatementReader, UnderstandsEveryFormThatHelpShows)
{
    for (const Form& form : statementForms) {
        EXPECT_EQ(readStatement(form.text).action, form.action) << form.text;
    }
}

TEST(StatementReader, UnderstandsEveryIteratorFormThatHelpShows)
{
    for (const char* form : iteratorForms) {
        const Action action = readStatement(form).action;
        EXPECT_NE(action, Action::notUnderstood) << form;
        EXPECT_NE(action, Action::blank) << form;
    }
}

struct ShownCase {
    std::string line;
    std::string shown;
};

std::ostream& operator<<(std::ostream& out, const ShownCase& shownCase)
{
    return out << testing::PrintToString(shownCase.line);
}

const std::vector<ShownCase> shownCases{
    {"roster.fnd(\"Zoë\")", "roster.fnd(\"Zoë\")"},
    {std::string(60, 'x'), std::string(60, 'x')},
    {std::string(61, 'x'), std::string(60, 'x') + "..."},
    // A two-byte character that would end past byte 60 is left out whole.
    {std::string(59, 'x') + "\xC3\xA9", std::string(59, 'x') + "..."},
    {std::string(58, 'x') + "\xC3\xA9" + "y", std::string(58, 'x') + "\xC3\xA9..."},
    {std::string(57, 'x') + "\xF0\x9F\x98\x80", std::string(57, 'x') + "..."},
    // Control bytes, bad bytes and C1 controls are written as \xHH.
    {"a\x1B[2Jb", R"(a\x1B[2Jb)"},
    {std::string("a\0b", 3), R"(a\x00b)"},
    {"\x7F\t\r", R"(\x7F\x09\x0D)"},
    {"caf\xE9!", R"(caf\xE9!)"},
    {"\xC3", R"(\xC3)"},
    {std::string("\xC2\x9B") + "31m", R"(\xC2\x9B31m)"},
    {std::string(59, 'x') + "\x1B\x1B", std::string(59, 'x') + R"(\x1B...)"},
};

class ShownLine : public testing::TestWithParam<ShownCase> { };

TEST_P(ShownLine, IsCutAndEscaped)
{
    EXPECT_EQ(shownLine(GetParam().line), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Lines, ShownLine, testing::ValuesIn(shownCases));

} // namespace

namespace {

// Where a refusal points, and where the caret under the shown line goes.
struct PlaceCase {
    std::string line;
    std::size_t at;
    std::size_t column;
};

std::ostream& operator<<(std::ostream& out, const PlaceCase& placeCase)
{
    return out << testing::PrintToString(placeCase.line);
}

const std::vector<PlaceCase> placeCases{
    {"roster.szie();", 7, 7},
    {"rooster.size();", 0, 0},
    {R"(roster.find("Bea")", 17, 17},
    {"roster.size", 11, 11},
    // A character of two bytes takes one column, a byte shown as \xHH four.
    {R"(roster["Zoë"] = 'AB';)", 17, 16},
    {"roster\x1B.size();", 6, 6},
    {"\x1B\x1Broster.size();", 0, 0},
    {"r\t.size();", 0, 0},
    // Past the cut, the caret has no column to go to.
    {R"(roster.find(")" + std::string(70, 'x') + "\");", 12, 12},
    {std::string(70, ' ') + "roster.szie();", 77, std::string::npos},
};

class RefusalPlace : public testing::TestWithParam<PlaceCase> { };

TEST_P(RefusalPlace, PointsAtTheFirstByteNotUnderstood)
{
    const Statement statement = readStatement(GetParam().line);
    EXPECT_EQ(statement.action, Action::notUnderstood);
    EXPECT_EQ(statement.at, GetParam().at);
    EXPECT_EQ(shownColumn(GetParam().line, statement.at), GetParam().column);
}

INSTANTIATE_TEST_SUITE_P(Lines, RefusalPlace, testing::ValuesIn(placeCases));

// On a terminal the caret may stand past the cut: under the whole line, or
// under a window of it that fits the screen, around the byte.
struct AroundCase {
    std::string line;
    std::size_t offset;
    std::size_t columns;
    std::string shown;
    std::size_t caret;
};

std::ostream& operator<<(std::ostream& out, const AroundCase& aroundCase)
{
    return out << testing::PrintToString(aroundCase.line) << " in " << aroundCase.columns;
}

const std::string longLine
    = R"(roster.insert_or_assign("Hanne Solberg Abcdefgh Ijklmn", 'Z') + roster.size();)";

const std::vector<AroundCase> aroundCases{
    // A line that fits is shown whole.
    {"roster.szie();", 7, 40, "roster.szie();", 7},
    {longLine, 62, 100, longLine, 62},
    // A wider one is cut on either side with "...", the byte kept in view.
    {longLine, 62, 39, "...defgh Ijklmn\", 'Z') + roster.siz...", 23},
    {longLine, 0, 39, "roster.insert_or_assign(\"Hanne Solbe...", 0},
    // From its start, cut on the right only, while the byte and a little
    // after it fit: the caret then stands in the byte's own column.
    {longLine, 62, 74, longLine.substr(0, 71) + "...", 62},
    // The end of the line is a place too.
    {"roster.size", 11, 40, "roster.size", 11},
    // A byte shown as \xHH is never split by the cut.
    {std::string(30, 'a') + "\x1B" + std::string(30, 'b'), 30, 20, "...aaaa\\x1Bbbbbb...", 7},
    // A line exactly as wide as the window is whole: its end shows nothing.
    {"roster.size(); // x", 3, 19, "roster.size(); // x", 3},
    // Columns as the terminal draws them: a CJK ideograph takes two.
    {"roster[\"\u738B\u5C0F\u660E\"] = 'B' x;", 26, 40, "roster[\"\u738B\u5C0F\u660E\"] = 'B' x;",
        23},
    // An invisible character is shown by its name.
    {"roster.size();\u00A0", 14, 40, "roster.size();U+00A0", 14},
};

class CaretAround : public testing::TestWithParam<AroundCase> { };

TEST_P(CaretAround, ShowsTheByteInAWindowThatFits)
{
    const AroundCase& around = GetParam();
    const ShownAround shown = shownAround(around.columns, around.line, around.offset);
    EXPECT_EQ(shown.text, around.shown);
    EXPECT_EQ(shown.caret, around.caret);
    EXPECT_LE(shown.text.size(), around.columns);
}

INSTANTIATE_TEST_SUITE_P(Lines, CaretAround, testing::ValuesIn(aroundCases));

TEST(CaretColumn, IsFoundPastTheSixtiethByteInTheWholeLine)
{
    const Statement statement = readStatement(longLine);
    EXPECT_EQ(longLine[statement.at], '+');
    EXPECT_EQ(shownColumn(longLine, statement.at), std::string::npos);
    EXPECT_EQ(wholeLineColumn(longLine, statement.at), 62U);
    EXPECT_EQ(wholeLineColumn("\x1Broster", 1), 4U);
}

struct CompletionCase {
    std::string before;
    std::string insert;
    std::vector<std::string> choices;
};

std::ostream& operator<<(std::ostream& out, const CompletionCase& completionCase)
{
    return out << testing::PrintToString(completionCase.before);
}

const std::vector<std::string> names{"Bea Okon", "Kwame Ito", "Kwasi Ode", "Say \"hi\"", "Zoë"};

const std::vector<CompletionCase> completionCases{
    // A statement's start, up to its first name or grade.
    {"roster.fi", "nd(", {}},
    {"  roster.fi", "nd(", {}},
    {"roster.in", "sert", {"roster.insert({", "roster.insert_or_assign("}},
    {"roster.insert_", "or_assign(", {}},
    {"roster[", "", {}},
    {"roster.si", "ze();", {}},
    {"disp", "layRoster();", {}},
    {"he", "lp", {}},
    {"roster.at", "(", {}},
    {"roster.nope", "", {}},
    {"roster.find(", "", {}},
    // Inside a name's quotes, the names in the map.
    {R"(roster.find("Kw)", "a", {"Kwame Ito", "Kwasi Ode"}},
    {R"(roster.find("Kwam)", "e Ito\"", {}},
    {R"(roster["B)", "ea Okon\"", {}},
    {R"(roster.find("Bea Okon)", "\"", {}},
    {R"(roster.find("S)", R"(ay \"hi\"")", {}},
    {R"(roster.find("Say \"h)", R"(i\"")", {}},
    {R"(roster.find("Z)", "oë\"", {}},
    {R"(roster.find("X)", "", {}},
    // After the closing quote, no name is being typed.
    {R"(roster.find("Bea Okon")", "", {}},
};

class Completing : public testing::TestWithParam<CompletionCase> { };

TEST_P(Completing, CompletesTheFormOrTheName)
{
    const Completion completion = complete(GetParam().before, names);
    EXPECT_EQ(completion.insert, GetParam().insert);
    EXPECT_EQ(completion.choices, GetParam().choices);
}

INSTANTIATE_TEST_SUITE_P(Lines, Completing, testing::ValuesIn(completionCases));

TEST(Completing, ACompletedFormIsUnderstood)
{
    // Each statement without a name or a grade, completed from its first
    // letters, is one that the reader understands.
    for (const Form& form : statementForms) {
        const std::string text = form.text;
        if (text.find_first_of("\"'") != std::string::npos) {
            continue;
        }
        const std::string start = text.substr(0, text.size() - 3);
        const Completion completion = complete(start, names);
        EXPECT_EQ(readStatement(start + completion.insert).action, form.action) << text;
    }
}

} // namespace
