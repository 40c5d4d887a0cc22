// What map-explore needs from the platform: where its statements come from,
// the typing of one line at a terminal, and the files named on its command
// line.
#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Where the statements come from.
enum class Input {
    terminal, // a learner typing, who sees each line as it is typed
    script, // a file or a pipe: no prompt, and each error names its line
    page, // the web page, which hands over each statement and shows it itself
};

Input standardInput();

// Where the learner sees the greeting, the prompts and the line as it is
// typed: a terminal, never a file. Standard output when it is the terminal;
// otherwise standard error when that is (as when the answers or --cpp's
// program go to a file); otherwise nowhere, and the line is read unseen.
enum class Screen { standardOutput, standardError, none };

// Works out the screen, once, before startTyping; `outputIsTheProgram` for
// --cpp, whose standard output is the program alone.
Screen typingScreen(bool outputIsTheProgram);

// The stream of the screen that typingScreen chose, for the greeting, the
// prompts and the caret; nullptr when there is none.
std::ostream* screenOutput();

// The screen's width in columns, read afresh each time (80 when unknown).
std::size_t screenColumns();

// The keys that edit a line here, a few lines for help and --help, each
// ending in a line end.
const char* typingKeys();

// Starts typing at the terminal, once, before the first line: line editing
// where this build has it, with Tab completing a statement or one of the
// names that `names` gives at that moment, and Ctrl-C only dropping the line.
void startTyping(std::vector<std::string> (*names)());

// Whether the line typed is edited here (the arrows, the history, Tab),
// once startTyping has run: with libedit and a screen to draw on, or in
// Windows' console.
bool editsLines();

enum class Typed {
    line, // a line, in `line` without its line end
    dropped, // Ctrl-C dropped the line being typed
    end, // the end of input: Ctrl-D (Ctrl-Z on Windows) on an empty line
};

// Shows the prompt and reads one line typed at the terminal.
Typed readTyped(const char* prompt, std::string& line);

// Whether standard error is a terminal, where a long run shows its progress.
bool errorsToTerminal();

// A file of statements opened to be read a line at a time, or nullptr with
// the reason in errno.
std::unique_ptr<std::istream> openFile(const std::string& name);
