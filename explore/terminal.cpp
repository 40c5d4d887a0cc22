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
#include <memory>
#include <string>

namespace {

// Set by Ctrl-C, which only drops the line being typed.
volatile std::sig_atomic_t interrupted = 0;

// The terminal's own line, as the console or the terminal driver edits it.
Typed readCookedLine(const char* prompt, std::string& line);

Screen chosenScreen = Screen::none;

// Whether standard output (1) or standard error (2) is a terminal.
bool isScreen(int stream);

// A screen's width when it cannot be asked.
constexpr std::size_t usualColumns = 80;

} // namespace

Screen typingScreen(bool outputIsTheProgram)
{
    if (!outputIsTheProgram && isScreen(1)) {
        chosenScreen = Screen::standardOutput;
    } else if (isScreen(2)) {
        chosenScreen = Screen::standardError;
    } else {
        chosenScreen = Screen::none;
    }
    return chosenScreen;
}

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

HANDLE screenHandle(int stream)
{
    return GetStdHandle(stream == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool isScreen(int stream)
{
    DWORD mode = 0;
    return GetConsoleMode(screenHandle(stream), &mode) != 0;
}

} // namespace

std::size_t screenColumns()
{
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    const int stream = chosenScreen == Screen::standardError ? 2 : 1;
    if (GetConsoleScreenBufferInfo(screenHandle(stream), &info) == 0) {
        return usualColumns;
    }
    return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
}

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

bool editsLines()
{
    return true;
}

Typed readTyped(const char* prompt, std::string& line)
{
    return readCookedLine(prompt, line);
}

#else

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

bool isScreen(int stream)
{
    return isatty(stream) != 0;
}

int screenStream()
{
    return chosenScreen == Screen::standardError ? STDERR_FILENO : STDOUT_FILENO;
}

struct ScreenSize {
    std::size_t columns = usualColumns;
    std::size_t rows = 0; // 0 when unknown
};

// The screen's size, asked afresh.
ScreenSize screenSize()
{
    winsize size = {};
    if (ioctl(screenStream(), TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
        return {};
    }
    return {size.ws_col, size.ws_row};
}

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

std::size_t screenColumns()
{
    return screenSize().columns;
}

#ifdef MAP_EXPLORE_LIBEDIT

#include "completion.h"
#include "utf8.h"

#include <histedit.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace {

// Set when the window changes size, so that the line is drawn anew.
volatile std::sig_atomic_t resized = 0;

void onResize(int /*signal*/)
{
    resized = 1;
}

// A new size interrupts the wait for a key, and the line is redrawn at
// once; while the program does anything else (writes its answers), the call
// it interrupts is restarted, so that a resize never fails one.
void catchResize(bool whileWaiting)
{
    struct sigaction action = {};
    action.sa_handler = onResize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = whileWaiting ? 0 : SA_RESTART;
    sigaction(SIGWINCH, &action, nullptr);
}

// The history holds at most this many lines, as the shells' do.
constexpr int historyLines = 1000;

EditLine* editor = nullptr;
History* earlier = nullptr; // the lines typed before, this run's and the earlier runs'
std::string historyFile;
std::string prompted;
std::vector<std::string> (*rosterNames)() = nullptr;
FILE* screenFile = nullptr; // where libedit draws the line
// Only one line ever says that the history cannot be kept.
bool historyTroubleSaid = false;

void sayHistoryTrouble(const std::string& why)
{
    if (!historyTroubleSaid) {
        historyTroubleSaid = true;
        std::cerr << "map-explore: " << why << "; the history is not kept\n";
    }
}

void sayFileTrouble(const std::string& what)
{
    sayHistoryTrouble(what + " " + historyFile + ": " + std::strerror(errno));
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

bool historyFileThere()
{
    struct stat file = {};
    return !(stat(historyFile.c_str(), &file) != 0 && (errno == ENOENT || errno == ENOTDIR));
}

void loadHistory()
{
    const std::string folder = historyPlace();
    if (folder.empty()) {
        sayHistoryTrouble("neither XDG_STATE_HOME nor HOME names a folder");
        return;
    }
    historyFile = folder + "/history";
    HistEvent event;
    // No history yet: nothing to read, and the first line writes it.
    if (!historyFileThere()) {
        return;
    }
    if (::history(earlier, &event, H_LOAD, historyFile.c_str()) < 0) {
        sayFileTrouble("cannot read");
    }
}

// Each line is added to the file as it stands now, read afresh, so that the
// lines another session wrote meanwhile are kept; and it is written after
// every line, so that a closed terminal loses nothing.
void saveLine(const std::string& line)
{
    if (historyFile.empty() || historyTroubleSaid) {
        return;
    }
    const std::string folder = historyFile.substr(0, historyFile.rfind('/'));
    History* kept = history_init();
    if (kept == nullptr) {
        return;
    }
    HistEvent event;
    ::history(kept, &event, H_SETSIZE, historyLines);
    ::history(kept, &event, H_SETUNIQUE, 1);
    bool saved = makeFolders(folder);
    if (saved && historyFileThere()) {
        saved = ::history(kept, &event, H_LOAD, historyFile.c_str()) >= 0;
    }
    if (saved) {
        ::history(kept, &event, H_ENTER, line.c_str());
        saved = ::history(kept, &event, H_SAVE, historyFile.c_str()) >= 0;
    }
    history_end(kept);
    if (!saved) {
        sayFileTrouble("cannot write");
    }
}

const char* promptOf(EditLine* /*editor*/)
{
    return prompted.c_str();
}

// Every byte of a UTF-8 character after the first is 10xxxxxx.
constexpr unsigned char followingMask = 0xC0;
constexpr unsigned char following = 0x80;

bool isFollowing(char byte)
{
    return (static_cast<unsigned char>(byte) & followingMask) == following;
}

// The characters of UTF-8 text, as libedit's wide line counts them.
std::size_t charactersOf(const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char byte) { return !isFollowing(byte); }));
}

// The key that readKey hands libedit when the line shown must change: Ctrl-\,
// which a terminal never sends as a key, as it is the quit signal's.
constexpr wchar_t showKey = 0x1C;
bool redrawPending = false; // the window changed size: the line is drawn anew
bool showPending = false; // a search changed the line or its prompt

// A key read inside a key's own function; '\0' at the end of input.
wchar_t nextKey(EditLine* line)
{
    wchar_t key = L'\0';
    return el_wgetc(line, &key) == 1 ? key : L'\0';
}

// The answer to a question: a new window size meanwhile is told to
// libedit and the question still waits, as readline's does.
wchar_t answerKey(EditLine* line)
{
    wchar_t answer = nextKey(line);
    while (answer == showKey && redrawPending && !showPending) {
        redrawPending = false;
        el_resize(line);
        answer = nextKey(line);
    }
    return answer;
}

// How many rows the choices take, `widest` columns each, two spaces apart.
struct ChoiceRows {
    std::size_t across;
    std::size_t down;
};

constexpr std::size_t choiceGap = 2;

ChoiceRows choiceRows(const std::vector<std::string>& choices, std::size_t widest)
{
    const std::size_t count = choices.size();
    const std::size_t across
        = std::max<std::size_t>(1, (screenSize().columns + choiceGap) / (widest + choiceGap));
    return {across, (count + across - 1) / across};
}

// The choices in columns, as the shells list them: down each column, in the
// order given, two spaces between columns, none split across rows. Past a
// screenful it asks first; y, Y or a space shows them, as in readline.
void listChoices(EditLine* line, const std::vector<std::string>& choices)
{
    std::size_t widest = 0;
    for (const std::string& choice : choices) {
        widest = std::max(widest, textColumns(choice));
    }
    const std::size_t rows = screenSize().rows;
    std::fputs("\n", screenFile);
    if (rows > 1 && choiceRows(choices, widest).down >= rows - 1) {
        std::fprintf(screenFile, "Display all %zu possibilities? (y or n)", choices.size());
        std::fflush(screenFile);
        const wchar_t answer = answerKey(line);
        std::fputs("\n", screenFile);
        if (answer != L'y' && answer != L'Y' && answer != L' ') {
            return;
        }
    }
    // Laid out in the window's width once answered.
    const ChoiceRows layout = choiceRows(choices, widest);
    const std::size_t across = layout.across;
    const std::size_t down = layout.down;
    constexpr std::size_t gap = choiceGap;
    for (std::size_t row = 0; row < down; ++row) {
        std::string text;
        for (std::size_t column = 0; column < across; ++column) {
            const std::size_t index = column * down + row;
            if (index >= choices.size()) {
                break;
            }
            if (column > 0) {
                text += std::string(gap, ' ');
            }
            const std::string& choice = choices[index];
            text += choice;
            const bool last = column + 1 == across || index + down >= choices.size();
            if (!last) {
                text += std::string(widest - textColumns(choice), ' ');
            }
        }
        std::fprintf(screenFile, "%s\n", text.c_str());
    }
}

// Tab: the completion of the text before the cursor, inserted, and the
// choices listed below the line when more than one fits.
unsigned char onTab(EditLine* line, int /*key*/)
{
    const LineInfo* typed = el_line(line);
    const std::string before(typed->buffer, typed->cursor);
    // Before anything but blanks, Tab indents, as at python3's prompt: a
    // pasted line indented with tabs is taken as it is.
    if (before.find_first_not_of(" \t") == std::string::npos) {
        el_insertstr(line, "\t");
        return CC_REFRESH;
    }
    const Completion completion = complete(before, rosterNames());
    if (!completion.insert.empty()) {
        el_insertstr(line, completion.insert.c_str());
    }
    if (completion.choices.empty()) {
        return completion.insert.empty() ? CC_REFRESH_BEEP : CC_REFRESH;
    }
    listChoices(line, completion.choices);
    return CC_REDISPLAY;
}

// Ctrl-R, the search back through the earlier lines as bash, python3 and
// sqlite3 do it: each key typed narrows it, and the line found is shown
// under a prompt that says so. Enter runs the line found; Left, Right, Home,
// End, Ctrl-A, Ctrl-E and Esc leave the search with it to edit; Ctrl-G
// gives back the line as it was. The keys are read by readKey below, which
// hands libedit a key of the program's own to show each change.
struct Search {
    bool on = false;
    std::string typed; // what is searched for
    std::string before; // the line as it was when the search began
    std::size_t beforeCursor = 0;
    std::string found; // the line shown
    std::size_t matchAt = 0; // where `typed` is in it
    int event = -1; // the history's number of the line found, -1 for none
    bool failed = false;
};

Search search;

std::string shownText; // the line to show then
std::size_t shownCursor = 0;
std::string promptAfter; // the prompt to show then
std::vector<wchar_t> keysAhead; // keys read but not yet handed on

void searchPrompt()
{
    promptAfter = std::string(search.failed ? "(failed reverse-i-search)`" : "(reverse-i-search)`")
        + search.typed + "': ";
}

// Finds `search.typed` in the lines before the one at `from` (or from the
// newest when -1), the newest first.
bool findBack(int from)
{
    HistEvent event;
    if (::history(earlier, &event, H_FIRST) < 0) {
        return false;
    }
    bool past = from < 0;
    do {
        if (!past) {
            past = event.num == from;
            continue;
        }
        const std::string text = event.str;
        const std::size_t found = text.find(search.typed);
        if (found != std::string::npos) {
            search.found = text;
            search.matchAt = found;
            search.event = event.num;
            return true;
        }
    } while (::history(earlier, &event, H_NEXT) >= 0);
    return false;
}

void showSearch()
{
    searchPrompt();
    shownText = search.found;
    shownCursor = search.matchAt;
    showPending = true;
}

std::string normalPrompt; // the prompt before the search

// Up and Down go through the earlier lines from the one shown: how many
// lines before the newest it is (0: none, the line being typed), and the
// line being typed, kept while an earlier one is shown.
int linesBack = 0;
std::string typedLine;

// How many lines before the newest the history's line `number` is (1: the
// newest), or 0 when the history holds no such line.
int linesBackTo(int number)
{
    HistEvent event;
    int back = 1;
    for (int got = ::history(earlier, &event, H_FIRST); got >= 0;
         got = ::history(earlier, &event, H_NEXT), ++back) {
        if (event.num == number) {
            return back;
        }
    }
    return 0;
}

void endSearch(bool keepFound)
{
    search.on = false;
    promptAfter = normalPrompt;
    shownText = keepFound ? search.found : search.before;
    shownCursor = keepFound ? search.matchAt : search.beforeCursor;
    showPending = true;
    // Up and Down then go on from the line found, as in readline.
    const int back = keepFound && search.event >= 0 ? linesBackTo(search.event) : 0;
    if (back > 0) {
        if (linesBack == 0) {
            typedLine = search.before;
        }
        linesBack = back;
    }
}

// Reads one byte from the terminal, waiting at most `wait` ms (-1: for
// ever); false at the end of input, at Ctrl-C, at a new window size, or
// when the wait ran out.
bool readByte(unsigned char& byte, int wait)
{
    while (true) {
        if (wait >= 0) {
            pollfd input = {STDIN_FILENO, POLLIN, 0};
            // Nothing came in time, or a signal came first.
            if (poll(&input, 1, wait) <= 0) {
                return false;
            }
        }
        const ssize_t got = read(STDIN_FILENO, &byte, 1);
        if (got == 1) {
            return true;
        }
        if (got < 0 && errno == EINTR && interrupted == 0) {
            if (resized != 0) {
                return false;
            }
            continue;
        }
        return false;
    }
}

// One key, a whole UTF-8 character; false as readByte.
bool readCharacter(wchar_t& key, int wait)
{
    std::mbstate_t state = {};
    for (int bytes = 0; bytes < 4; ++bytes) {
        unsigned char byte = 0;
        if (!readByte(byte, bytes == 0 ? wait : -1)) {
            return false;
        }
        const char text = static_cast<char>(byte);
        wchar_t character = L'\0';
        const std::size_t length = std::mbrtowc(&character, &text, 1, &state);
        if (length != static_cast<std::size_t>(-2)) {
            // A byte that is not UTF-8 is taken as it is.
            key = length == static_cast<std::size_t>(-1) ? static_cast<wchar_t>(byte) : character;
            return true;
        }
    }
    return false;
}

constexpr wchar_t escape = 0x1B;
constexpr wchar_t backspace = 0x7F;
constexpr wchar_t ctrlH = 0x08;
constexpr wchar_t ctrlG = 0x07;
constexpr wchar_t ctrlR = 0x12;
// How long an Esc waits for the rest of a key that starts with it.
constexpr int escapeWait = 50;
// No key that the terminals send is longer.
constexpr std::size_t longestSequence = 16;

// A key read after an Esc alone, to be read again as the start of a key.
wchar_t readAgain = L'\0';

// One key as the terminal sends it: a character, or Esc and the rest of
// its escape sequence. A key such as Left sends Esc [ D, and Ctrl-Left
// Esc [ 1 ; 5 D: the rest of a control sequence (Esc [) runs to its final
// byte, one from @ to ~; after Esc O comes one more character; Esc and any
// other character is Alt and that key. False as readCharacter.
bool readWholeKey(std::vector<wchar_t>& key, int wait)
{
    key.clear();
    wchar_t next = readAgain;
    readAgain = L'\0';
    if (next == L'\0' && !readCharacter(next, wait)) {
        return false;
    }
    key.push_back(next);
    if (next != escape || !readCharacter(next, escapeWait)) {
        return true;
    }
    if (next == escape) {
        readAgain = next;
        return true;
    }
    key.push_back(next);
    if (next == L'O') {
        if (readCharacter(next, escapeWait)) {
            key.push_back(next);
        }
    } else if (next == L'[') {
        while (key.size() < longestSequence && readCharacter(next, escapeWait)) {
            key.push_back(next);
            if (next >= L'@' && next <= L'~') {
                break;
            }
        }
    }
    return true;
}

// The escape sequences that edit the line, as the terminals in use send
// them: the arrows, Home, End and Delete, and Ctrl or Alt with Left or
// Right, which move by a word as in python3's readline.
const std::vector<std::wstring> editingSequences{
    L"[A",
    L"[B",
    L"[C",
    L"[D",
    L"OA",
    L"OB",
    L"OC",
    L"OD",
    L"[H",
    L"OH",
    L"[1~",
    L"[7~",
    L"[F",
    L"OF",
    L"[4~",
    L"[8~",
    L"[3~",
    L"[1;5C",
    L"[1;5D",
    L"[1;3C",
    L"[1;3D",
    L"[5C",
    L"[5D",
};

// A key that libedit is to have: a character, Esc alone, Alt and a
// character, or a sequence that edits the line. Any other (PgUp, Insert,
// F5, Shift-Left, Ctrl-Delete, or a sequence cut short) is dropped whole,
// as readline drops it, so that none of it is typed into the line.
bool isEditingKey(const std::vector<wchar_t>& key)
{
    if (key.size() == 1 || key[0] != escape) {
        return true;
    }
    if (key.size() == 2 && key[1] != L'[' && key[1] != L'O') {
        return true;
    }
    const std::wstring rest(key.begin() + 1, key.end());
    return std::find(editingSequences.begin(), editingSequences.end(), rest)
        != editingSequences.end();
}

// Backspace while searching: the last character searched for goes, all its
// UTF-8 bytes, and the search starts again from the newest line.
void searchBackspace()
{
    while (!search.typed.empty()) {
        const bool first = !isFollowing(search.typed.back());
        search.typed.pop_back();
        if (first) {
            break;
        }
    }
    search.failed = !search.typed.empty() && !findBack(-1);
    if (search.typed.empty()) {
        search.found = search.before;
        search.matchAt = search.beforeCursor;
    }
}

// A character typed while searching narrows the search; the line found
// before stays shown when none holds it.
void searchTyped(wchar_t key)
{
    std::array<char, MB_LEN_MAX> bytes = {};
    std::mbstate_t state = {};
    const std::size_t length = std::wcrtomb(bytes.data(), key, &state);
    if (length != static_cast<std::size_t>(-1)) {
        search.typed.append(bytes.data(), length);
    }
    const Search kept = search;
    search.failed = !findBack(-1);
    if (search.failed) {
        search.found = kept.found;
        search.matchAt = kept.matchAt;
        search.event = kept.event;
    }
}

// A key typed while searching. Enter runs the line found; Ctrl-A, Ctrl-E
// and any other key that is not the search's own edit it. Esc alone ends
// the search; an arrow, Home or End (Esc and more) ends it with the key to
// edit the line found.
void searchKey(const std::vector<wchar_t>& whole)
{
    const wchar_t key = whole[0];
    if (key == escape) {
        endSearch(true);
        if (whole.size() > 1) {
            keysAhead.insert(keysAhead.end(), whole.begin(), whole.end());
        }
    } else if (key == ctrlG) {
        endSearch(false);
    } else if (key == ctrlR) {
        if (!search.typed.empty()) {
            search.failed = !findBack(search.event);
        }
        showSearch();
    } else if (key == backspace || key == ctrlH) {
        searchBackspace();
        showSearch();
    } else if (key >= L' ') {
        searchTyped(key);
        showSearch();
    } else {
        endSearch(true);
        keysAhead.push_back(key);
    }
}

// libedit's read of a key, the program's own: the window's new size and
// the search's changes come to libedit as showKey, bound to onShow. The
// keys of an escape sequence are handed on together, or none of them.
int readKey(EditLine* /*line*/, wchar_t* key)
{
    std::vector<wchar_t> whole;
    while (true) {
        if (showPending || redrawPending) {
            *key = showKey;
            return 1;
        }
        if (!keysAhead.empty()) {
            *key = keysAhead.front();
            keysAhead.erase(keysAhead.begin());
            return 1;
        }
        catchResize(true);
        const bool read = readWholeKey(whole, -1);
        catchResize(false);
        if (!read) {
            if (resized != 0) {
                resized = 0;
                redrawPending = true;
                continue;
            }
            return interrupted != 0 ? -1 : 0;
        }
        if (!isEditingKey(whole)) {
            continue;
        }
        if (search.on) {
            searchKey(whole);
            continue;
        }
        keysAhead.assign(whole.begin(), whole.end());
    }
}

// Puts `text` in the line, with the cursor at `cursor`.
void replaceLine(EditLine* line, const std::string& text, std::size_t cursor)
{
    // The wide line counts in characters, as el_cursor and el_deletestr do.
    const LineInfoW* typed = el_wline(line);
    el_cursor(line, static_cast<int>(typed->lastchar - typed->cursor));
    typed = el_wline(line);
    el_deletestr(line, static_cast<int>(typed->lastchar - typed->buffer));
    el_insertstr(line, text.c_str());
    // el_cursor counts characters; `cursor` is a byte.
    el_cursor(line, -static_cast<int>(charactersOf(text.substr(cursor))));
}

unsigned char onShow(EditLine* line, int /*key*/)
{
    if (redrawPending) {
        // The terminal has laid the line out anew in the new width: back to
        // the row where its prompt starts now, cleared from there, and drawn
        // afresh by libedit, which knows the new width.
        redrawPending = false;
        const LineInfo* typed = el_line(line);
        const std::size_t columns = screenSize().columns;
        const std::size_t before
            = textColumns(prompted) + textColumns(std::string(typed->buffer, typed->cursor));
        std::fputs("\r", screenFile);
        if (before / columns > 0) {
            std::fprintf(screenFile, "\x1B[%zuA", before / columns);
        }
        std::fputs("\x1B[J", screenFile);
        std::fflush(screenFile);
        el_resize(line);
        el_set(line, EL_REFRESH);
        if (!showPending) {
            return CC_NORM;
        }
    }
    if (showPending) {
        showPending = false;
        prompted = promptAfter;
        replaceLine(line, shownText, shownCursor);
    }
    return CC_REDISPLAY;
}

// The line `back` lines before the newest (1: the newest) in `text`, or
// false when the history holds fewer.
bool historyLine(int back, std::string& text)
{
    HistEvent event;
    if (::history(earlier, &event, H_FIRST) < 0) {
        return false;
    }
    for (int i = 1; i < back; ++i) {
        if (::history(earlier, &event, H_NEXT) < 0) {
            return false;
        }
    }
    text = event.str;
    return true;
}

// Up: the line before the one shown, the cursor at its end.
unsigned char onHistoryUp(EditLine* line, int /*key*/)
{
    std::string text;
    if (!historyLine(linesBack + 1, text)) {
        return CC_REFRESH_BEEP;
    }
    if (linesBack == 0) {
        const LineInfo* typed = el_line(line);
        typedLine.assign(typed->buffer, typed->lastchar);
    }
    ++linesBack;
    replaceLine(line, text, text.size());
    return CC_REFRESH;
}

// Down: the line after the one shown, and last the line being typed.
unsigned char onHistoryDown(EditLine* line, int /*key*/)
{
    if (linesBack == 0) {
        return CC_REFRESH_BEEP;
    }
    --linesBack;
    std::string text = typedLine;
    if (linesBack > 0) {
        historyLine(linesBack, text);
    }
    replaceLine(line, text, text.size());
    return CC_REFRESH;
}

// A word, for Ctrl-Left and Ctrl-Right, is what readline takes for one:
// letters and digits, "Zoë" too; `roster.find` is two words.
bool isWordCharacter(wchar_t character)
{
    return std::iswalnum(static_cast<wint_t>(character)) != 0;
}

// Ctrl-Left, Alt-Left, Alt-B: to the start of this word or the one before.
unsigned char onWordLeft(EditLine* line, int /*key*/)
{
    const LineInfoW* typed = el_wline(line);
    const std::wstring text(typed->buffer, typed->lastchar);
    const auto cursor = static_cast<std::size_t>(typed->cursor - typed->buffer);
    std::size_t moved = cursor;
    while (moved > 0 && !isWordCharacter(text[moved - 1])) {
        --moved;
    }
    while (moved > 0 && isWordCharacter(text[moved - 1])) {
        --moved;
    }
    el_cursor(line, -static_cast<int>(cursor - moved));
    return CC_CURSOR;
}

// Ctrl-Right, Alt-Right, Alt-F: to the end of this word or the next.
unsigned char onWordRight(EditLine* line, int /*key*/)
{
    const LineInfoW* typed = el_wline(line);
    const std::wstring text(typed->buffer, typed->lastchar);
    const auto cursor = static_cast<std::size_t>(typed->cursor - typed->buffer);
    std::size_t moved = cursor;
    while (moved < text.size() && !isWordCharacter(text[moved])) {
        ++moved;
    }
    while (moved < text.size() && isWordCharacter(text[moved])) {
        ++moved;
    }
    el_cursor(line, static_cast<int>(moved - cursor));
    return CC_CURSOR;
}

unsigned char onSearch(EditLine* line, int /*key*/)
{
    const LineInfo* typed = el_line(line);
    search = {};
    search.on = true;
    search.before.assign(typed->buffer, typed->lastchar);
    search.beforeCursor = static_cast<std::size_t>(typed->cursor - typed->buffer);
    search.found = search.before;
    search.matchAt = search.beforeCursor;
    normalPrompt = prompted;
    showSearch();
    return onShow(line, 0);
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
    return "Keys: Left, Right, Home, End, Ctrl-A, Ctrl-E, Backspace, Delete, Ctrl-K,\n"
           "Ctrl-U and Ctrl-W edit the line, and Ctrl-Left and Ctrl-Right move by a word;\n"
           "Up and Down go through earlier lines; Ctrl-R searches them, and Ctrl-G gives\n"
           "the line back; Tab completes a statement or a name; Ctrl-L clears the screen;\n"
           "Ctrl-C drops the line; Ctrl-D ends.\n";
}

void startTyping(std::vector<std::string> (*names)())
{
    catchCtrlC();
    // Editing needs a screen to draw the line on: standard output, or
    // standard error when the output goes to a file; with neither, the line
    // is read as the terminal driver gives it.
    if (chosenScreen == Screen::none) {
        return;
    }
    useUtf8();
    screenFile = chosenScreen == Screen::standardOutput ? stdout : stderr;
    editor = el_init("map-explore", stdin, screenFile, stderr);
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
    el_wset(editor, EL_ADDFN, L"map-search", L"search back through the earlier lines", onSearch);
    bind("^R", "map-search");
    el_wset(editor, EL_ADDFN, L"map-show", L"show the line anew", onShow);
    const std::wstring shown(1, showKey);
    el_wset(editor, EL_BIND, shown.c_str(), L"map-show", nullptr);
    el_set(editor, EL_GETCFN, readKey);
    catchResize(false);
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
    // Up and Down as the program's own, which go on from a line Ctrl-R found.
    el_wset(editor, EL_ADDFN, L"map-up", L"the line before", onHistoryUp);
    el_wset(editor, EL_ADDFN, L"map-down", L"the line after", onHistoryDown);
    for (const char* upKey : {"\\e[A", "\\eOA", "^P"}) {
        bind(upKey, "map-up");
    }
    for (const char* downKey : {"\\e[B", "\\eOB", "^N"}) {
        bind(downKey, "map-down");
    }
    // A word at a time, as readline moves: Ctrl or Alt with Left or Right.
    el_wset(editor, EL_ADDFN, L"map-word-left", L"to the word's start", onWordLeft);
    el_wset(editor, EL_ADDFN, L"map-word-right", L"to the word's end", onWordRight);
    for (const char* left : {"\\e[1;5D", "\\e[1;3D", "\\e[5D", "\\eb"}) {
        bind(left, "map-word-left");
    }
    for (const char* right : {"\\e[1;5C", "\\e[1;3C", "\\e[5C", "\\ef"}) {
        bind(right, "map-word-right");
    }
    loadHistory();
}

bool editsLines()
{
    return editor != nullptr;
}

Typed readTyped(const char* prompt, std::string& line)
{
    if (editor == nullptr) {
        return readCookedLine(prompt, line);
    }
    prompted = prompt;
    search = {};
    linesBack = 0;
    keysAhead.clear();
    showPending = false;
    int count = 0;
    const char* typed = el_gets(editor, &count);
    if (typed == nullptr) {
        if (count < 0 && interrupted != 0) {
            interrupted = 0;
            std::fputs("^C\n", screenFile);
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
        saveLine(line);
    }
    return Typed::line;
}

#else

const char* typingKeys()
{
    return "Keys: the terminal's own: Backspace, Ctrl-U and Ctrl-W; Ctrl-C drops the\n"
           "line; Ctrl-D ends. This map-explore was built without libedit: no arrows,\n"
           "history or Tab (see the README).\n";
}

void startTyping(std::vector<std::string> (* /*names*/)())
{
    catchCtrlC();
}

bool editsLines()
{
    return false;
}

Typed readTyped(const char* prompt, std::string& line)
{
    return readCookedLine(prompt, line);
}

#endif

#endif

std::ostream* screenOutput()
{
    switch (chosenScreen) {
    case Screen::standardOutput:
        return &std::cout;
    case Screen::standardError:
        return &std::cerr;
    default:
        return nullptr;
    }
}

namespace {

Typed readCookedLine(const char* prompt, std::string& line)
{
    std::ostream* shown = screenOutput();
    std::cout.flush();
    if (shown != nullptr) {
        *shown << prompt << std::flush;
    }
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
        if (shown != nullptr) {
            *shown << '\n';
        }
        return Typed::dropped;
    }
    return Typed::end;
}

} // namespace

std::unique_ptr<std::istream> openFile(const std::string& name)
{
    auto file = std::make_unique<std::ifstream>(name, std::ios::binary);
    if (!*file) {
        return nullptr;
    }
    return file;
}
