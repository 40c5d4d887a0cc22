// map-explore: the learner's own std::map, one C++ statement a line, each
// answered with its value and the names its search compared.
#include "cpp_program.h"
#include "explorer.h"
#include "statement.h"
#include "terminal.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <exception>
#include <iostream>
#include <iterator>
#include <string>

namespace {

enum class LineRead { line, tooLong, end };

// Reads one line without its line end, keeping at most maxLineBytes + 1
// bytes of it however long it is: the rest of a long line is read and
// dropped. A last line without a line end is a line too.
LineRead readLine(std::istream& input, std::string& line)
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
        return LineRead::end;
    }
    // A file written on Windows ends its lines with CR LF.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return tooLong || line.size() > maxLineBytes ? LineRead::tooLong : LineRead::line;
}

int reportFailure(const std::string& cause)
{
    // The output that failed must not throw a second time from this report.
    std::cout.exceptions(std::ios::goodbit);
    std::cerr << "map-explore: " << cause << '\n';
    return 1;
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

    // --cpp: the statements on standard input, written out as one C++ program.
    if (argc > 1 && std::string(argv[1]) == "--cpp") {
        std::cout << cppProgram(std::string(std::istreambuf_iterator<char>(std::cin), {}));
        std::cout.flush();
        return 0;
    }

    const bool interactive = inputIsTerminal();
    startRoster();

    std::string line;
    while (true) {
        if (interactive) {
            std::cout << "roster> ";
        }
        std::cout.flush();
        const LineRead read = readLine(std::cin, line);
        if (read == LineRead::end) {
            // The terminal's next prompt starts on a line of its own.
            if (interactive) {
                std::cout << '\n';
            }
            break;
        }
        // A refused line runs nothing: it leaves no moves of the statement before.
        lastMoves = {};
        if (read == LineRead::tooLong) {
            std::cerr << "map-explore: line too long (over " << maxLineBytes
                      << " bytes); type help\n";
            continue;
        }
        const Statement statement = readStatement(line);
        if (statement.action == Action::quit) {
            break;
        }
        if (statement.action == Action::notUnderstood) {
            std::cerr << "map-explore: not understood: " << shownLine(line) << "; type help\n";
            continue;
        }
        runStatement(statement, std::cout, std::cerr);
    }
    std::cout.flush();
    return 0;
} catch (const std::ios_base::failure&) {
    // errno still holds the cause that the failed write reported.
    return reportFailure(std::string("write error: ") + std::strerror(errno));
} catch (const std::exception& error) {
    return reportFailure(error.what());
}
