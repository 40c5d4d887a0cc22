// map-explore: the learner's own std::map, one C++ statement a line, each
// answered with its value and the names its search compared.
#include "cpp_program.h"
#include "explorer.h"
#include "statement.h"
#include "terminal.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads one line without its line end, keeping at most maxLineBytes + 1
// bytes of it however long it is: the rest of a long line is read and
// dropped, and the line kept is still too long, which refuses it whole. A
// last line without a line end is a line too. False at the end of input.
bool readLine(std::istream& input, std::string& line)
{
    line.clear();
    bool tooLong = false;
    bool readAny = false;
    char byte = '\0';
    while (input.get(byte)) {
        readAny = true;
        if (byte == '\n') {
            break;
        }
        if (line.size() <= maxLineBytes) {
            line += byte;
        } else {
            tooLong = true;
        }
    }
    if (!readAny) {
        return false;
    }
    // A file written on Windows ends its lines with CR LF; a line cut short
    // has no line end to take off.
    if (!tooLong && !line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

int reportFailure(const std::string& cause)
{
    // The output that failed must not throw a second time from this report.
    std::cout.exceptions(std::ios::goodbit);
    std::cerr << "map-explore: " << cause << '\n';
    return 1;
}

const char* const version = "1.0.0";
const char* const prompt = "roster> ";
const std::string programPrefix = "map-explore: ";

// Whether a line of a file or a pipe was refused: the exit status says so.
bool anyRefused = false;

void refuse(const std::string& where, const std::string& reason)
{
    std::cerr << programPrefix << where << reason << '\n';
    anyRefused = true;
}

void printUsage()
{
    std::cout << "Usage: map-explore [FILE]...\n"
                 "       map-explore --cpp [FILE]...\n"
                 "       map-explore --help | --version\n"
                 "Your own std::map: the lesson's class roster, a std::map from each student's\n"
                 "name to a grade, on which each C++ statement you type runs as it would in a\n"
                 "program. Each is answered with its value and the names its search compared.\n"
                 "With FILEs, runs the statements of each in turn; without, reads standard\n"
                 "input. Type help for the statements; map-explore(1) explains each.\n"
                 "\n"
              << typingKeys()
              << "\n"
                 "Options:\n"
                 "  --cpp      write the statements out as one C++ program, and end\n"
                 "  --help     show this help and end\n"
                 "  --version  show the version and end\n"
                 "\n"
                 "Exit status: 0; 1 when a line of a file or a pipe was refused, a file could\n"
                 "not be read or the output not written; 2 for an unknown option.\n";
}

// What Tab completes with: the forms, and the names in the map now.
Completion completeWithRoster(const std::string& before)
{
    // Walking the map gives the names in order, as Tab lists them.
    std::vector<std::string> names;
    std::transform(roster.begin(), roster.end(), std::back_inserter(names),
        [](const Roster::value_type& entry) { return entry.first; });
    return complete(before, names);
}

enum class Next { goOn, quit };

// Runs one line read from `where` (empty on a terminal, "line 12: " or
// "statements.txt:12: " from a pipe or a file). On a terminal, a refusal
// shows a caret under the first byte not understood.
Next runLine(const std::string& line, bool terminal, const std::string& where)
{
    lastRecord = runStatement(line);
    const StatementRecord& record = lastRecord;
    if (record.statement.action == Action::quit) {
        return Next::quit;
    }
    std::ostringstream refusal;
    printRecord(record, std::cout, refusal);
    if (!refusal.str().empty()) {
        std::string reason = refusal.str();
        reason.pop_back();
        refuse(where, reason);
        const std::size_t column = shownColumn(line, record.refusal.at);
        if (terminal && record.refusal.pointsAtByte && column != std::string::npos) {
            const std::size_t before = programPrefix.size() + where.size() + 1 + column;
            std::cerr << std::string(before, ' ') << "^\n";
        }
    }
    if (record.statement.action == Action::help && terminal) {
        std::cout << typingKeys() << "map-explore --help shows the options.\n";
    }
    return Next::goOn;
}

// The statements of a file or a pipe, one a line. Each error names the line
// after `place` ("line " or "statements.txt:") when `numbered`.
Next runScript(std::istream& input, const std::string& place, bool numbered)
{
    std::string line;
    for (unsigned long number = 1;; ++number) {
        std::cout.flush();
        if (!readLine(input, line)) {
            return Next::goOn;
        }
        const std::string where = numbered ? place + std::to_string(number) + ": " : "";
        if (runLine(line, false, where) == Next::quit) {
            return Next::quit;
        }
    }
}

// The statements typed at a terminal, each after the prompt.
void runTerminal()
{
    startTyping(completeWithRoster);
    std::cout << "map-explore: the lesson's roster of " << roster.size()
              << " students; type help, or quit to end.\n";
    std::string line;
    while (true) {
        std::cout.flush();
        const Typed typed = readTyped(prompt, line);
        if (typed == Typed::dropped) {
            continue;
        }
        if (typed == Typed::end) {
            // The shell's next prompt starts on a line of its own.
            std::cout << '\n';
            return;
        }
        if (runLine(line, true, "") == Next::quit) {
            return;
        }
    }
}

// A whole file of statements, or false with the reason in errno. A folder
// opens as a file does: libstdc++ then throws at its first read, and libc++
// reads it as empty, where only errno says why.
bool readFile(const std::string& name, std::string& text)
{
    std::ifstream file(name, std::ios::binary);
    if (!file) {
        return false;
    }
    errno = 0;
    try {
        text.assign(std::istreambuf_iterator<char>(file), {});
    } catch (const std::ios_base::failure&) {
        return false;
    }
    return errno != EISDIR;
}

// Each file in turn, as if piped; one that cannot be read ends the program.
int runFiles(const std::vector<std::string>& files)
{
    for (const std::string& name : files) {
        std::string text;
        if (!readFile(name, text)) {
            return reportFailure(name + ": " + std::strerror(errno));
        }
        std::istringstream lines(text);
        if (runScript(lines, name + ":", true) == Next::quit) {
            break;
        }
    }
    return anyRefused ? 1 : 0;
}

// --cpp: the statements of standard input, or of the files in turn, written
// out as one C++ program.
int writeProgram(const std::vector<std::string>& files)
{
    std::string statements;
    for (const std::string& name : files) {
        std::string text;
        if (!readFile(name, text)) {
            return reportFailure(name + ": " + std::strerror(errno));
        }
        statements += text;
        // A last line without its line end is a line of its own, as when
        // the files are run: it must not run on into the next file's first.
        if (!text.empty() && text.back() != '\n') {
            statements += '\n';
        }
    }
    if (files.empty()) {
        statements.assign(std::istreambuf_iterator<char>(std::cin), {});
    }
    std::cout << cppProgram(statements);
    std::cout.flush();
    return 0;
}

// The command line: the options, then the files.
struct Options {
    bool help = false;
    bool version = false;
    bool cpp = false;
    std::vector<std::string> files;
};

// False, after one line on standard error, for an unknown option.
bool readOptions(const std::vector<std::string>& arguments, Options& options)
{
    bool optionsEnd = false;
    for (const std::string& argument : arguments) {
        if (optionsEnd || argument == "-" || argument.empty() || argument[0] != '-') {
            options.files.push_back(argument);
        } else if (argument == "--") {
            optionsEnd = true;
        } else if (argument == "--help") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--cpp") {
            options.cpp = true;
        } else {
            std::cerr << "map-explore: unknown option '" << argument
                      << "'; try 'map-explore --help'\n";
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
try {
    // A failed write (a full disk, a closed output) throws, so that the
    // program ends with status 1 instead of answering into nothing.
    std::cout.exceptions(std::ios::badbit);
    std::cin.exceptions(std::ios::badbit);
    // The answers are flushed once before each line is read, not before each byte.
    std::cin.tie(nullptr);

    Options options;
    if (!readOptions(std::vector<std::string>(argv + 1, argv + argc), options)) {
        return 2;
    }
    if (options.help) {
        printUsage();
        return 0;
    }
    if (options.version) {
        std::cout << "map-explore " << version << '\n';
        return 0;
    }
    if (options.cpp) {
        return writeProgram(options.files);
    }

    lastRecord = startRoster();
    if (!options.files.empty()) {
        const int status = runFiles(options.files);
        std::cout.flush();
        return status;
    }
    switch (standardInput()) {
    case Input::terminal:
        runTerminal();
        break;
    case Input::script:
        runScript(std::cin, "line ", true);
        break;
    case Input::page:
        // The page shows each statement beside its answer: a line number
        // would mean nothing to a learner who types one at a time.
        runScript(std::cin, "", false);
        break;
    }
    std::cout.flush();
    return standardInput() == Input::script && anyRefused ? 1 : 0;
} catch (const std::ios_base::failure&) {
    // errno still holds the cause that the failed write reported.
    return reportFailure(std::string("write error: ") + std::strerror(errno));
} catch (const std::exception& error) {
    return reportFailure(error.what());
}
