// What the moves cost map-explore on a full roster: each statement that
// inserts or erases a name reads the tree before and after it, works out the
// moves and checks them. Timed here over many such statements on a roster of
// 99 and 100 entries, beside the same statements' map operations alone.
// Run: build/release/bench/bench_moves
#include "explorer.h"
#include "statement.h"

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int rounds = 2000;
// Each student, each round: one erase and one insert.
constexpr int statementsPerName = 2;
constexpr int students = 94;

std::vector<std::string> studentNames()
{
    std::vector<std::string> names;
    names.reserve(students);
    for (int number = 0; number < students; ++number) {
        names.push_back("Student " + std::to_string(number));
    }
    return names;
}

// Erases each student in turn and inserts it again, on the lesson's six and
// the 94 students: 100 entries before each erase, 99 before each insert.
// Returns the time per statement in microseconds.
template <class Run>
double microsecondsPerStatement(const std::vector<std::string>& names, Run run)
{
    roster.clear();
    startRoster();
    for (const std::string& name : names) {
        roster[name] = 'C';
    }
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round) {
        for (const std::string& name : names) {
            run(name);
        }
    }
    const std::chrono::duration<double, std::micro> spent
        = std::chrono::steady_clock::now() - start;
    return spent.count() / (statementsPerName * rounds * static_cast<double>(names.size()));
}

} // namespace

int main()
{
    const std::vector<std::string> names = studentNames();
    std::ostringstream out;
    std::ostringstream errors;
    const double withMoves = microsecondsPerStatement(names, [&](const std::string& name) {
        printRecord(runStatement("roster.erase(\"" + name + "\");"), out, errors);
        printRecord(runStatement("roster[\"" + name + "\"] = 'C';"), out, errors);
        out.str("");
    });
    const double mapAlone = microsecondsPerStatement(names, [&](const std::string& name) {
        // The statement read and the answer written, without the moves.
        const Statement erase = readStatement("roster.erase(\"" + name + "\");");
        out << roster.erase(erase.name) << '\n';
        const Statement insert = readStatement("roster[\"" + name + "\"] = 'C';");
        out << (roster[insert.name] = insert.grade) << '\n';
        out.str("");
    });
    std::printf("a statement that inserts or erases on a roster of 100: %.2f us with its moves, "
                "%.2f us without, %.2f us for the moves\n",
        withMoves, mapAlone, withMoves - mapAlone);
    return errors.str().empty() ? 0 : 1;
}
