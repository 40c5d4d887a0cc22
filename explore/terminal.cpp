// map-explore's platform piece: whether standard input is a terminal,
// typing a line there, and reading a file. Windows' console edits its own line (the arrows, F7
// for the earlier lines). Elsewhere a build with libedit
// (MAP_EXPLORE_LIBEDIT) edits the line, keeps a history and completes with
// Tab; one without it reads the terminal's own line, as typed.
#include "terminal.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

// Set by Ctrl-C, which only drops the line being typed.
volatile std::sig_atomic_t interrupted = 0;

// The terminal's own line, as the console or the terminal driver edits it.
Typed readCookedLine(const char* prompt, std::string& line);

} // namespace

#ifdef _WIN32

#include <windows.h>

namespace {

BOOL WINAPI onConsoleKey(DWORD event)
{
    if (event != CTRL_C_EVENT) {
        return FALSE;
    }
    interrupted = 1;
    return TRUE;
}

// Windows hands Ctrl-C to another thread, after the console's read has
// already ended with no input: the read waits a moment for that thread
// before it takes the end for an end of input.
bool waitForCtrlC()
{
    constexpr int tries = 20;
    constexpr DWORD pause = 10;
    for (int i = 0; i < tries && interrupted == 0; ++i) {
        Sleep(pause);
    }
    return interrupted != 0;
}

} // namespace

Input standardInput()
{
    // Only a real console has a console mode; a pipe or a file has none.
    DWORD mode = 0;
    const bool console = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
    return console ? Input::terminal : Input::script;
}

bool errorsToTerminal()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

const char* typingKeys()
{
    return "Keys: the console's own: Left and Right edit the line, Up and Down go through\n"
           "earlier lines and F7 lists them; Ctrl-C drops the line; Ctrl-Z, Enter ends.\n";
}

void startTyping(std::vector<std::string> (* /*names*/)())
{
    SetConsoleCtrlHandler(onConsoleKey, TRUE);
}

Typed readTyped(const char* prompt, std::string& line)
{
    return readCookedLine(prompt, line);
}

#else

#include <unistd.h>

namespace {

void onInterrupt(int /*signal*/)
{
    interrupted = 1;
}

// Ctrl-C interrupts the read that waits for a key (no SA_RESTART), and the
// terminal driver drops what was typed of the line.
void catchCtrlC()
{
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
}

bool waitForCtrlC()
{
    return interrupted != 0;
}

} // namespace

Input standardInput()
{
    return isatty(STDIN_FILENO) != 0 ? Input::terminal : Input::script;
}

bool errorsToTerminal()
{
    return isatty(STDERR_FILENO) != 0;
}

#ifdef MAP_EXPLORE_LIBEDIT

#include "completion.h"

#include <histedit.h>
#include <langinfo.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The history holds at most this many lines, as the shells' do.
constexpr int historyLines = 1000;

EditLine* editor = nullptr;
History* earlier = nullptr; // the lines typed before, this run's and the earlier runs'
std::string historyFile;
std::string prompted;
std::vector<std::string> (*rosterNames)() = nullptr;
// Only one line ever says that the history cannot be kept.
bool historyTroubleSaid = false;

void sayHistoryTrouble(const std::string& what)
{
    if (!historyTroubleSaid) {
        historyTroubleSaid = true;
        std::cerr << "map-explore: " << what << " " << historyFile << ": " << std::strerror(errno)
                  << "; the history is not kept\n";
    }
}

// Where shells keep their history: $XDG_STATE_HOME, or ~/.local/state.
std::string historyPlace()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        return std::string(state) + "/map-explore";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.local/state/map-explore";
    }
    return "";
}

// Makes the folder and each one above it that is missing, for the user alone.
bool makeFolders(const std::string& folder)
{
    constexpr mode_t userOnly = 0700;
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), userOnly) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

void loadHistory()
{
    const std::string folder = historyPlace();
    if (folder.empty()) {
        return;
    }
    historyFile = folder + "/history";
    HistEvent event;
    struct stat file = {};
    // No history yet: nothing to read, and the first line writes it.
    if (stat(historyFile.c_str(), &file) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        return;
    }
    if (::history(earlier, &event, H_LOAD, historyFile.c_str()) < 0) {
        sayHistoryTrouble("cannot read");
    }
}

// Written after every line, so that a closed terminal loses nothing.
void saveHistory()
{
    if (historyFile.empty() || historyTroubleSaid) {
        return;
    }
    const std::string folder = historyFile.substr(0, historyFile.rfind('/'));
    HistEvent event;
    if (!makeFolders(folder) || ::history(earlier, &event, H_SAVE, historyFile.c_str()) < 0) {
        sayHistoryTrouble("cannot write");
    }
}

const char* promptOf(EditLine* /*editor*/)
{
    return prompted.c_str();
}

// Tab: the completion of the text before the cursor, inserted, and the
// choices listed below the line when more than one fits.
unsigned char onTab(EditLine* line, int /*key*/)
{
    const LineInfo* typed = el_line(line);
    const std::string before(typed->buffer, typed->cursor);
    const Completion completion = complete(before, rosterNames());
    if (!completion.insert.empty()) {
        el_insertstr(line, completion.insert.c_str());
    }
    if (completion.choices.empty()) {
        return completion.insert.empty() ? CC_REFRESH_BEEP : CC_REFRESH;
    }
    std::cout << '\n';
    for (std::size_t i = 0; i < completion.choices.size(); ++i) {
        std::cout << (i == 0 ? "" : "  ") << completion.choices[i];
    }
    std::cout << std::endl;
    return CC_REDISPLAY;
}

// libedit works in the locale's characters: in UTF-8, Left and Backspace
// move over a whole "ë". Names are UTF-8 whatever the locale says.
void useUtf8()
{
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
}

void bind(const char* key, const char* function)
{
    el_set(editor, EL_BIND, key, function, nullptr);
}

} // namespace

const char* typingKeys()
{
    return "Keys: Left, Right, Home, End, Ctrl-A, Ctrl-E, Backspace, Delete, Ctrl-K, Ctrl-U and\n"
           "Ctrl-W edit the line; Up and Down go through earlier lines, Ctrl-R searches them;\n"
           "Tab completes a statement or a name; Ctrl-L clears the screen; Ctrl-C drops the\n"
           "line; Ctrl-D ends.\n";
}

void startTyping(std::vector<std::string> (*names)())
{
    catchCtrlC();
    // Editing needs the terminal for the output too; with the output in a
    // file, the line is read as the terminal driver gives it.
    if (isatty(STDOUT_FILENO) == 0) {
        return;
    }
    useUtf8();
    editor = el_init("map-explore", stdin, stdout, stderr);
    earlier = history_init();
    if (editor == nullptr || earlier == nullptr) {
        return;
    }
    rosterNames = names;
    HistEvent event;
    ::history(earlier, &event, H_SETSIZE, historyLines);
    ::history(earlier, &event, H_SETUNIQUE, 1);
    el_set(editor, EL_EDITOR, "emacs");
    el_set(editor, EL_HIST, ::history, earlier);
    el_set(editor, EL_PROMPT, promptOf);
    // The wide form keeps the two names as given; the narrow one copies
    // them and never frees the copies.
    el_wset(editor, EL_ADDFN, L"map-complete", L"complete a statement or a name", onTab);
    bind("^I", "map-complete");
    bind("^R", "em-inc-search-prev");
    bind("^W", "ed-delete-prev-word");
    bind("^U", "vi-kill-line-prev");
    // Home, End and Delete as the terminals in use send them.
    for (const char* home : {"\\e[H", "\\eOH", "\\e[1~", "\\e[7~"}) {
        bind(home, "ed-move-to-beg");
    }
    for (const char* end : {"\\e[F", "\\eOF", "\\e[4~", "\\e[8~"}) {
        bind(end, "ed-move-to-end");
    }
    bind("\\e[3~", "ed-delete-next-char");
    loadHistory();
}

Typed readTyped(const char* prompt, std::string& line)
{
    if (editor == nullptr) {
        return readCookedLine(prompt, line);
    }
    prompted = prompt;
    int count = 0;
    const char* typed = el_gets(editor, &count);
    if (typed == nullptr) {
        if (count < 0 && interrupted != 0) {
            interrupted = 0;
            std::cout << "^C\n";
            return Typed::dropped;
        }
        history_end(earlier);
        el_end(editor);
        editor = nullptr;
        return Typed::end;
    }
    line.assign(typed, static_cast<std::size_t>(count));
    if (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    // Every line but a blank one is kept, a refused one too, to be mended.
    if (line.find_first_not_of(" \t") != std::string::npos) {
        HistEvent event;
        ::history(earlier, &event, H_ENTER, line.c_str());
        saveHistory();
    }
    return Typed::line;
}

#else

const char* typingKeys()
{
    return "Keys: the terminal's own: Backspace, Ctrl-U and Ctrl-W; Ctrl-C drops the line;\n"
           "Ctrl-D ends. This map-explore was built without libedit: no arrows, history\n"
           "or Tab (see the README).\n";
}

void startTyping(std::vector<std::string> (* /*names*/)())
{
    catchCtrlC();
}

Typed readTyped(const char* prompt, std::string& line)
{
    return readCookedLine(prompt, line);
}

#endif

#endif

namespace {

Typed readCookedLine(const char* prompt, std::string& line)
{
    std::cout << prompt << std::flush;
    if (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        return Typed::line;
    }
    // An interrupted read looks like the end of input to the stream.
    if (waitForCtrlC()) {
        interrupted = 0;
        std::cin.clear();
        std::clearerr(stdin);
        std::cout << '\n';
        return Typed::dropped;
    }
    return Typed::end;
}

} // namespace

// A folder opens as a file does: libstdc++ then throws at its first read,
// and libc++ reads it as empty, where only errno says why.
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
