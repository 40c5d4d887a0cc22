// map-explore: the learner's own std::map, one C++ statement a line, each
// answered with its value and the names its search compared.
#include "cost.h"
#include "cpp_program.h"
#include "explorer.h"
#include "lines.h"
#include "record_json.h"
#include "shown_line.h"
#include "statement.h"
#include "terminal.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <exception>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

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
                 "       map-explore --json [FILE]...\n"
                 "       map-explore --cost[=N] [--csv]\n"
                 "       map-explore --help | --version\n"
                 "Your own std::map: the lesson's class roster, a std::map from each student's\n"
                 "name to a grade, on which each C++ statement you type runs as it would in a\n"
                 "program. Each is answered with its value and the names its search compared.\n"
                 "With FILEs, runs the statements of each in turn (- for standard input);\n"
                 "without, reads standard input. Type help for the statements; map-explore(1)\n"
                 "explains each.\n"
                 "\n"
              << typingKeys()
              << "\n"
                 "Options:\n"
                 "  --cpp         write the statements out as one C++ program, and end\n"
                 "  --json        write each line's record as one JSON object a line\n"
                 "  --cost[=N]    count what a search costs in a std::map, a std::unordered_map\n"
                 "                and two std::vectors of up to 1,000,000 names (or N), print\n"
                 "                the table, and end\n"
                 "  --csv         write those figures as CSV\n"
                 "  -h, --help    show this help and end\n"
                 "  --version     show the version and end\n"
                 "\n"
                 "Exit status: 0; 1 when a line of a file or a pipe was refused, a file could\n"
                 "not be read or the output not written; 2 for an unknown option, or options\n"
                 "that cannot go together: --cpp, --json and --cost or --csv, any two, and\n"
                 "--cost or --csv with FILEs.\n";
}

// The names in the map now, which Tab completes with.
std::vector<std::string> rosterNames()
{
    // Walking the map gives the names in order, as Tab lists them.
    std::vector<std::string> names;
    std::transform(roster.begin(), roster.end(), std::back_inserter(names),
        [](const Roster::value_type& entry) { return entry.first; });
    return names;
}

enum class Next { goOn, quit };

// A refusal of a line typed at a terminal: a caret under the byte it means,
// in the line as typed just above, after the prompt, when the line fits one
// row and shows as typed; otherwise under a copy of the line (around that
// byte when it is wider than the window) on a row of its own. The reason
// comes after the caret, so that however it wraps the caret stays put.
void refuseTyped(const std::string& line, std::size_t offset, const std::string& reason)
{
    std::cout.flush();
    const std::size_t columns = screenColumns();
    const std::string shown = shownLine(line, maxLineBytes);
    const std::size_t promptColumns = std::string(prompt).size();
    const std::size_t caret = wholeLineColumn(line, offset);
    if (screenOutput() != nullptr && shown == line && caret != std::string::npos
        && promptColumns + wholeLineColumn(line, line.size()) < columns) {
        std::cerr << std::string(promptColumns + caret, ' ') << "^\n";
    } else {
        const ShownAround around = shownAround(columns - 1, line, offset);
        std::cerr << around.text << '\n' << std::string(around.caret, ' ') << "^\n";
    }
    refuse("", reason);
}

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
    // A line too long is refused by its size, unread: the caret stands
    // under its first byte past the limit.
    if (terminal && record.statement.action == Action::notUnderstood) {
        const bool tooLong = line.size() > maxLineBytes;
        refuseTyped(line, tooLong ? maxLineBytes : record.statement.at,
            tooLong ? record.refusal.reason : record.statement.reason);
        return Next::goOn;
    }
    std::ostringstream refusal;
    printRecord(record, std::cout, refusal);
    if (!refusal.str().empty()) {
        std::string reason = refusal.str();
        reason.pop_back();
        refuse(where, reason);
    }
    if (record.statement.action == Action::help && terminal) {
        std::cout << typingKeys() << "map-explore --help shows the options.\n";
    }
    return Next::goOn;
}

// One line as map-explore takes it, read from a file, a pipe or a terminal.
// A line over the limit comes with its start only, still over the limit
// (readLine keeps one byte more, and the byte-order mark counts for
// nothing), and runStatement refuses it by its size, as the page's lines.
Next takeLine(const std::string& line, bool /*tooLong*/, bool terminal, const std::string& where)
{
    return runLine(line, terminal, where);
}

// --json: the line's record as one JSON object on a line of its own, in
// place of the answer; a refused line is told there too, not on standard
// error, yet makes the status 1 from a file or a pipe.
Next writeRecord(
    const std::string& line, bool /*tooLong*/, bool /*terminal*/, const std::string& /*where*/)
{
    lastRecord = runStatement(line);
    std::string json;
    addRecordJson(json, lastRecord);
    json += '\n';
    std::cout << json;
    if (!lastRecord.refusal.reason.empty()) {
        anyRefused = true;
    }
    return lastRecord.statement.action == Action::quit ? Next::quit : Next::goOn;
}

// --cpp: the line written into the program instead, and a refused one told
// as map-explore would tell it.
CppWriting program;

Next writeLine(const std::string& line, bool tooLong, bool terminal, const std::string& where)
{
    const std::string reason = addCppLine(program, line, tooLong);
    if (!reason.empty()) {
        const Statement statement = readStatement(line);
        if (terminal && tooLong) {
            refuseTyped(line, maxLineBytes, reason);
        } else if (terminal && statement.action == Action::notUnderstood) {
            refuseTyped(line, statement.at, statement.reason);
        } else {
            refuse(where, reason);
        }
    }
    return program.stopped ? Next::quit : Next::goOn;
}

using LineTaker = Next (*)(const std::string&, bool, bool, const std::string&);

// The statements of a file or a pipe, one a line. Each error names the line
// after `place` ("line " or "statements.txt:") when `numbered`.
Next runScript(std::istream& input, const std::string& place, bool numbered, LineTaker take)
{
    std::string line;
    for (unsigned long number = 1;; ++number) {
        std::cout.flush();
        const LineRead read = readLine(input, line, number == 1);
        if (read == LineRead::end) {
            return Next::goOn;
        }
        const std::string where = numbered ? place + std::to_string(number) + ": " : "";
        if (take(line, read == LineRead::tooLong, false, where) == Next::quit) {
            return Next::quit;
        }
    }
}

// The statements typed at a terminal, each after the prompt.
void runTerminal(LineTaker take)
{
    startTyping(rosterNames);
    std::ostream* shown = screenOutput();
    if (shown != nullptr) {
        *shown << "map-explore: the lesson's roster of " << roster.size()
               << " students; type help, or quit to end.\n";
        if (!editsLines()) {
            *shown << "map-explore: built without libedit: no arrows, history or Tab (see the "
                      "README).\n";
        }
    }
    std::string line;
    while (true) {
        std::cout.flush();
        const Typed typed = readTyped(prompt, line);
        if (typed == Typed::dropped) {
            continue;
        }
        if (typed == Typed::end) {
            // The shell's next prompt starts on a line of its own.
            if (shown != nullptr) {
                *shown << '\n' << std::flush;
            }
            return;
        }
        if (take(line, line.size() > maxLineBytes, true, "") == Next::quit) {
            return;
        }
    }
}

// Standard input's statements, as a pipe's; false, after one line, when it
// could not be read: a folder given as standard input opens as a file
// does, and only errno says why it reads as nothing.
bool runStandardScript(const std::string& place, bool numbered, LineTaker take, Next& next)
{
    errno = 0;
    next = runScript(std::cin, place, numbered, take);
    if (errno == EISDIR) {
        std::cerr << programPrefix << "standard input: " << std::strerror(errno) << '\n';
        return false;
    }
    return true;
}

// Each file in turn, as if piped, - for standard input; one that cannot be
// read is told of, and the next ones still run.
int runFiles(const std::vector<std::string>& files, LineTaker take)
{
    bool failed = false;
    for (const std::string& name : files) {
        if (name == "-") {
            Next next = Next::goOn;
            failed |= !runStandardScript("line ", true, take, next);
            if (next == Next::quit) {
                break;
            }
            continue;
        }
        const std::unique_ptr<std::istream> file = openFile(name);
        if (!file) {
            failed = true;
            std::cerr << programPrefix << name << ": " << std::strerror(errno) << '\n';
            continue;
        }
        // A folder opens as a file does: libstdc++ then fails its first
        // read, and libc++ reads it as empty, where only errno says why.
        errno = 0;
        const Next next = runScript(*file, name + ":", true, take);
        if (file->bad() || errno == EISDIR) {
            failed = true;
            std::cerr << programPrefix << name << ": " << std::strerror(errno) << '\n';
        }
        if (next == Next::quit) {
            break;
        }
    }
    return failed || anyRefused ? 1 : 0;
}

// The statements of standard input: typed at a terminal, or a file's or a
// pipe's, whose refused lines make the status 1.
int runStandardInput(LineTaker take)
{
    switch (standardInput()) {
    case Input::terminal:
        runTerminal(take);
        return 0;
    case Input::script: {
        Next next = Next::goOn;
        const bool read = runStandardScript("line ", true, take, next);
        return !read || anyRefused ? 1 : 0;
    }
    case Input::page:
        // The page shows each statement beside its answer: a line number
        // would mean nothing to a learner who types one at a time.
        runScript(std::cin, "", false, take);
        return 0;
    }
    return 0;
}

// --cpp: the statements of standard input, or of the files in turn, written
// out as one C++ program, read a line at a time as when they run.
int writeProgram(const std::vector<std::string>& files)
{
    program = startCppProgram();
    const int status = files.empty() ? runStandardInput(writeLine) : runFiles(files, writeLine);
    std::cout << finishCppProgram(program);
    std::cout.flush();
    return status;
}

// The command line: the options, then the files.
struct Options {
    bool help = false;
    bool version = false;
    bool cpp = false;
    bool json = false;
    // --cost: the sizes measured stop at this many names (0: not asked).
    std::size_t costUpTo = 0;
    bool csv = false;
    // The options that choose what map-explore writes, as given.
    std::vector<std::string> outputs;
    std::vector<std::string> files;
};

// What each option that chooses the output writes, and whether it runs the
// learner's statements, which come from the FILEs. Two options that write
// different things cannot go together.
struct OutputOption {
    const char* option; // as given before any =N
    const char* writes;
    bool runsStatements;
};

const std::vector<OutputOption> outputOptions{
    {"--cpp", "a C++ program", true},
    {"--json", "the records", true},
    {"--cost", "the cost table", false},
    {"--csv", "the cost table", false},
};

const OutputOption& outputOf(const std::string& argument)
{
    const std::string option = argument.substr(0, argument.find('='));
    return *std::find_if(outputOptions.begin(), outputOptions.end(),
        [&option](const OutputOption& output) { return option == output.option; });
}

// False, after one line on standard error, for two options that cannot go
// together, or FILEs given to an option that reads none.
bool outputsGoTogether(const Options& options)
{
    for (std::size_t i = 0; i < options.outputs.size(); ++i) {
        const std::string& given = options.outputs[i];
        const OutputOption& output = outputOf(given);
        std::string both;
        if (i > 0 && std::strcmp(outputOf(options.outputs[0]).writes, output.writes) != 0) {
            both = options.outputs[0] + " and " + given;
        } else if (!output.runsStatements && !options.files.empty()) {
            both = given + " and the FILE " + options.files[0];
        } else {
            continue;
        }
        std::cerr << "map-explore: " << both << " cannot go together; try 'map-explore --help'\n";
        return false;
    }
    return true;
}

// --cost, --cost=N and --csv (which alone measures as --cost does). False
// for an argument that is none of them; sets `bad` for an N out of range.
bool readCostOption(const std::string& argument, Options& options, bool& bad)
{
    const std::string cost = "--cost";
    if (argument == "--csv") {
        options.csv = true;
    } else if (argument == cost) {
        options.costUpTo = costMostNames;
    } else if (argument.compare(0, cost.size() + 1, cost + "=") == 0) {
        const std::string number = argument.substr(cost.size() + 1);
        const bool digits = !number.empty() && number.size() <= 7
            && number.find_first_not_of("0123456789") == std::string::npos;
        options.costUpTo = digits ? std::stoul(number) : 0;
        bad = options.costUpTo == 0 || options.costUpTo > costMostNames;
    } else {
        return false;
    }
    if (options.csv && options.costUpTo == 0 && !bad) {
        options.costUpTo = costMostNames;
    }
    return true;
}

// False, after one line on standard error, for an unknown option or
// options that cannot go together.
bool readOptions(const std::vector<std::string>& arguments, Options& options)
{
    bool optionsEnd = false;
    for (const std::string& argument : arguments) {
        if (optionsEnd || argument == "-" || argument.empty() || argument[0] != '-') {
            options.files.push_back(argument);
        } else if (argument == "--") {
            optionsEnd = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--cpp") {
            options.cpp = true;
            options.outputs.push_back(argument);
        } else if (argument == "--json") {
            options.json = true;
            options.outputs.push_back(argument);
        } else if (bool bad = false; readCostOption(argument, options, bad)) {
            if (bad) {
                std::cerr << "map-explore: " << argument
                          << ": N is a number of names from 1 to 1000000\n";
                return false;
            }
            options.outputs.push_back(argument);
        } else {
            std::cerr << "map-explore: unknown option '" << argument
                      << "'; try 'map-explore --help'\n";
            return false;
        }
    }
    // --help and --version answer whatever else is given.
    return options.help || options.version || outputsGoTogether(options);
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
        // Flushed here, where a failed write still throws.
        std::cout.flush();
        return 0;
    }
    if (options.version) {
        std::cout << "map-explore " << version << '\n' << std::flush;
        return 0;
    }
    if (options.costUpTo != 0) {
        writeCost(
            options.costUpTo, options.csv, std::cout, errorsToTerminal() ? &std::cerr : nullptr);
        return 0;
    }
    typingScreen(options.cpp);
    // The roster that a terminal's greeting counts and Tab completes from,
    // --cpp's too.
    lastRecord = startRoster();
    if (options.cpp) {
        return writeProgram(options.files);
    }

    const LineTaker take = options.json ? writeRecord : takeLine;
    const int status
        = options.files.empty() ? runStandardInput(take) : runFiles(options.files, take);
    std::cout.flush();
    return status;
} catch (const std::ios_base::failure&) {
    // errno still holds the cause that the failed write reported.
    return reportFailure(std::string("write error: ") + std::strerror(errno));
} catch (const std::exception& error) {
    return reportFailure(error.what());
}
