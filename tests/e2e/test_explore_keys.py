"""map-explore's line editing on a real screen (tmux): the keys that edit a
line over UTF-8 names, the history with Up and Ctrl-R and its file kept
between runs, Tab for a form and for a name, Ctrl-C that keeps the map, and
Ctrl-D that ends. Natively, built with libedit."""

import shutil
import subprocess
import time
import unicodedata

import pytest

from test_screens import Terminal

PROMPT = "roster> "
GREETING = "map-explore: the lesson's roster of 6 students; type help, or quit to end."


class Run:
    """map-explore under `env`, with its history where the test says."""

    def __init__(self, explore, state):
        self.command = ["env", "LANG=C.UTF-8", f"XDG_STATE_HOME={state}"] + explore.command
        self.patience = explore.patience


@pytest.fixture
def screen(explore, tmp_path):
    if shutil.which("tmux") is None:
        pytest.fail("tmux is not installed (Debian package tmux)")
    if not explore.native:
        pytest.skip("libedit's keys are tested natively; the console's own under Wine")
    started = []

    def start(state=tmp_path / "state"):
        terminal = Terminal(Run(explore, state), tmp_path, "xterm-256color", piped=False,
                            shell="bash")
        started.append(terminal)
        terminal.keys = Keys(terminal)
        terminal.keys.wait_for_end([GREETING, PROMPT.rstrip()])
        return terminal

    yield start
    for terminal in started:
        terminal.close()


class Keys:
    """Typing at the terminal: text as typed, and keys by tmux's names."""

    def __init__(self, terminal):
        self.terminal = terminal

    def type(self, text):
        # tmux takes an argument that ends in ";" for the end of its command.
        self.terminal.tmux("send-keys", "-l", text[:-1] + "\\;" if text.endswith(";") else text)

    def press(self, *keys):
        for key in keys:
            self.terminal.tmux("send-keys", key)

    def enter(self, statement, answers):
        """Enter, and the screen ends with the statement as it was edited, its
        answers and a new prompt."""
        self.press("Enter")
        self.wait_for_end([PROMPT + statement] + answers + [PROMPT.rstrip()])

    def wait_for_end(self, rows):
        deadline = time.monotonic() + self.terminal.lesson.patience.output
        shown = self.terminal.screen()
        while shown[-len(rows):] != rows and time.monotonic() < deadline:
            time.sleep(0.05)
            shown = self.terminal.screen()
        assert shown[-len(rows):] == rows


FIND_ZOE = ['{"Zoë Adler", \'A\'}']


def compared(*names):
    return "compared with " + ", ".join(f'"{name}"' for name in names)


def test_the_keys_edit_the_line_and_go_through_the_history(screen):
    terminal = screen()
    keys = terminal.keys
    # The subscript inserts the name; its search went down to Tessa Quill.
    keys.type("roster[\"Zoë Adler\"] = 'A';")
    keys.enter("roster[\"Zoë Adler\"] = 'A';", ["'A'", compared("Milo Ferris", "Tessa Quill"),
                                                'moves: attach "Zoë Adler" right of "Tessa Quill"'])
    way = compared("Milo Ferris", "Tessa Quill", "Zoë Adler")

    # Left steps over the ë as one character: ten of them stand before it, and
    # Backspace then takes the x before it, not a byte of it.
    keys.type('roster.find("Zoxë Adler");')
    keys.press(*["Left"] * 10, "BSpace")
    keys.enter('roster.find("Zoë Adler");', FIND_ZOE + [way])

    # Ctrl-A goes to the start, Ctrl-E to the end; Home and End too.
    keys.type("oster.size(")
    keys.press("C-a")
    keys.type("r")
    keys.press("C-e")
    keys.type(")")
    keys.press("Home", "Delete", "End")
    keys.type(";")
    keys.press("Home")
    keys.type("r")
    keys.enter("roster.size();", ["7"])

    # Ctrl-K cuts to the end, Ctrl-W the word before the cursor, Ctrl-U the
    # line before the cursor.
    keys.type("roster.empty(); and more")
    keys.press(*["Left"] * 9, "C-k")
    keys.enter("roster.empty();", ["false"])
    keys.type("roster.size(); oops")
    keys.press("C-w")
    keys.enter("roster.size();", ["7"])
    keys.type("not this roster.empty()")
    keys.press(*["Left"] * 14, "C-u", "End")
    keys.enter("roster.empty()", ["false"])

    # Up goes back through the statements, Down forward again: the earlier
    # one runs again as if typed whole.
    keys.press(*["Up"] * 6, "Down")
    keys.enter('roster.find("Zoë Adler");', FIND_ZOE + [way])

    # Ctrl-R finds the last statement that holds what is typed.
    keys.press("C-r")
    keys.type("= 'A'")
    keys.press("Enter")
    keys.wait_for_end(["'A'", compared("Milo Ferris", "Tessa Quill", "Zoë Adler"),
                       PROMPT.rstrip()])

    # Ctrl-L clears the screen: the prompt and the line typed so far stay.
    keys.type("roster.cou")
    keys.press("C-l")
    assert terminal.wait_for([PROMPT + "roster.cou"]) == [PROMPT + "roster.cou"]


def test_tab_completes_a_form_and_a_name(screen):
    terminal = screen()
    keys = terminal.keys
    keys.type("roster.fi")
    keys.press("Tab")
    keys.type('"Kw')
    keys.press("Tab")
    keys.type(");")
    keys.enter('roster.find("Kwame Ito");',
               ['{"Kwame Ito", \'B\'}', compared("Milo Ferris", "Hanne Solberg", "Kwame Ito")])
    # More than one form fits: Tab completes what they share and lists them.
    keys.type("roster.in")
    keys.press("Tab")
    keys.wait_for_end(["roster.insert({" + " " * 11 + "roster.insert_or_assign(",
                       PROMPT + "roster.insert"])
    keys.type('_')
    keys.press("Tab")
    keys.type('"Dar')
    keys.press("Tab")
    keys.type(", 'A');")
    keys.enter('roster.insert_or_assign("Dario Venn", \'A\');',
               ['{{"Dario Venn", \'A\'}, false}', compared("Milo Ferris", "Hanne Solberg",
                                                          "Bea Okon", "Dario Venn")])


def test_ctrl_c_drops_the_line_and_keeps_the_map_and_ctrl_d_ends(screen):
    terminal = screen()
    keys = terminal.keys
    # count walks the same way down in libstdc++ and libc++.
    keys.type('roster.count("Bea Okon");')
    keys.enter('roster.count("Bea Okon");', ["1", compared("Milo Ferris", "Hanne Solberg",
                                                          "Bea Okon")])
    keys.type("roster.clear();")
    # Ctrl-C is a signal, and the terminal drops what was typed but not yet
    # read: it is pressed once the line is on the screen.
    keys.wait_for_end([PROMPT + "roster.clear();"])
    keys.press("C-c")
    keys.wait_for_end([PROMPT + "roster.clear();^C", PROMPT.rstrip()])
    assert terminal.status() is None, "Ctrl-C ended the program"
    keys.type("roster.size();")
    keys.enter("roster.size();", ["6"])
    # A refusal on a terminal: the reason, and a caret under the byte.
    keys.type("roster.szie();")
    keys.enter("roster.szie();", [
        " " * len(PROMPT + "roster.") + "^",
        "map-explore: `szie` is not a member that map-explore knows; did you mean `size`?"])
    assert ended(terminal) == 0


def ended(terminal):
    terminal.keys.press("C-d")
    deadline = time.monotonic() + terminal.lesson.patience.output
    while terminal.status() is None and time.monotonic() < deadline:
        time.sleep(0.05)
    return terminal.status()


def test_a_second_run_recalls_the_first_runs_statements(screen, tmp_path):
    first = screen()
    first.keys.type('roster.count("Kwame Ito");')
    first.keys.enter('roster.count("Kwame Ito");',
                     ["1", compared("Milo Ferris", "Hanne Solberg", "Kwame Ito")])
    # A refused line is kept too, so that it can be mended.
    first.keys.type("roster.szie();")
    first.keys.press("Enter")
    assert ended(first) == 0
    first.close()
    # The history is where shells keep theirs: under $XDG_STATE_HOME.
    assert (tmp_path / "state/map-explore/history").is_file()

    second = screen()
    second.keys.press("Up")
    assert second.wait_for([GREETING, PROMPT + "roster.szie();"]) == [GREETING,
                                                                   PROMPT + "roster.szie();"]
    second.keys.press("Up")
    second.keys.enter('roster.count("Kwame Ito");',
                      ["1", compared("Milo Ferris", "Hanne Solberg", "Kwame Ito")])


def test_the_history_keeps_the_last_thousand_lines(screen, tmp_path):
    folder = tmp_path / "state/map-explore"
    folder.mkdir(parents=True)
    # libedit's own history file: its first line, then one statement a line.
    old = [f"roster.count(\"Old {n}\");" for n in range(1200)]
    (folder / "history").write_text("_HiStOrY_V2_\n" + "\n".join(old).replace(" ", "\\040")
                                    + "\n")
    terminal = screen()
    terminal.keys.type("roster.size();")
    terminal.keys.enter("roster.size();", ["6"])
    assert ended(terminal) == 0
    kept = (folder / "history").read_text().splitlines()
    assert kept[0] == "_HiStOrY_V2_"
    assert len(kept) == 1 + 1000
    assert kept[-1] == "roster.size();"
    assert kept[1] == old[201].replace(" ", "\\040")


# Places the history cannot be kept: under a file, and a folder where the
# file should be. Each costs one line, once, and nothing else.
UNKEPT = {
    "a file for the folder": ("file", "cannot write"),
    "a folder for the file": ("folder", "cannot read"),
}


@pytest.mark.parametrize("blocker, said", UNKEPT.values(), ids=UNKEPT.keys())
def test_a_history_that_cannot_be_kept_costs_one_line(screen, tmp_path, blocker, said):
    state = tmp_path / "blocked"
    if blocker == "file":
        state.write_text("not a folder\n")
    else:
        (state / "map-explore/history").mkdir(parents=True)
    terminal = screen(state)
    keys = terminal.keys
    keys.type("roster.size();")
    keys.press("Enter")
    keys.type("roster.empty();")
    keys.enter("roster.empty();", ["false"])
    keys.type("roster.size();")
    keys.enter("roster.size();", ["6"])
    # The screen wraps the line at its width.
    shown = "".join(terminal.screen())
    assert shown.count("map-explore: cannot") == 1, terminal.screen()
    assert f"map-explore: {said} {state}/map-explore/history: " in shown
    assert shown.count("; the history is not kept") == 1
    assert ended(terminal) == 0


def test_help_at_a_terminal_names_the_keys_after_the_forms(screen):
    terminal = screen()
    terminal.keys.type("help")
    terminal.keys.press("Enter")
    terminal.keys.wait_for_end([
        "roster.erase(it);", "it = roster.erase(it);", "help", "quit",
        "moves: after a statement that attaches or removes a node, how the tree rebalanced",
        "walked: after a statement that moves an iterator, its hops along the tree",
        "Keys: Left, Right, Home, End, Ctrl-A, Ctrl-E, Backspace, Delete, Ctrl-K,",
        "Ctrl-U and Ctrl-W edit the line, and Ctrl-Left and Ctrl-Right move by a word;",
        "Up and Down go through earlier lines; Ctrl-R searches them, and Ctrl-G gives",
        "the line back; Tab completes a statement or a name; Ctrl-L clears the screen;",
        "Ctrl-C drops the line; Ctrl-D ends.",
        "map-explore --help shows the options.",
        PROMPT.rstrip()])


def test_ctrl_r_finds_a_line_to_edit_and_ctrl_g_gives_the_line_back(screen):
    terminal = screen()
    keys = terminal.keys
    # count walks the same way down in libstdc++ and libc++.
    keys.type('roster.count("Bea Okon");')
    keys.enter('roster.count("Bea Okon");', ["1", compared("Milo Ferris", "Hanne Solberg",
                                                          "Bea Okon")])
    keys.type("roster.size();")
    keys.enter("roster.size();", ["6"])
    # The search says what it is, as bash's and python3's do.
    keys.press("C-r")
    keys.type("Okon")
    keys.wait_for_end(["(reverse-i-search)`Okon': roster.count(\"Bea Okon\");"])
    # Left leaves it with the line found, the cursor one before the match.
    keys.press("Left")
    keys.wait_for_end([PROMPT + 'roster.count("Bea Okon");'])
    keys.type("X")
    keys.press("Enter")
    # The line found ran with the X typed inside it: no such name.
    deadline = time.monotonic() + terminal.lesson.patience.output
    ran = [PROMPT + 'roster.count("BeaX Okon");', "0"]
    shown = terminal.screen()
    while not any(shown[n:n + 2] == ran for n in range(len(shown))):
        assert time.monotonic() < deadline, shown
        time.sleep(0.05)
        shown = terminal.screen()
    # Ctrl-G gives back the line as it was before the search.
    keys.type("roster.em")
    keys.press("C-r")
    keys.type("size")
    keys.wait_for_end(["(reverse-i-search)`size': roster.size();"])
    keys.press("C-g")
    keys.wait_for_end([PROMPT + "roster.em"])
    # Nothing found: the search says so, still showing the last line that
    # held what was typed so far; Esc keeps that line to edit.
    keys.press("C-u", "C-r")
    keys.type("nowhere")
    keys.wait_for_end(["(failed reverse-i-search)`nowhere': roster.count(\"BeaX Okon\");"])
    keys.press("Escape")
    keys.wait_for_end([PROMPT + 'roster.count("BeaX Okon");'])
    keys.press("C-e", "C-u")
    keys.wait_for_end([PROMPT.rstrip()])
    assert ended(terminal) == 0


def fill_roster(keys, count):
    for number in range(count):
        keys.type(f'roster["Student Number {number:02d}"] = \'C\'')
        keys.press("Enter")
    keys.type("roster.size();")
    keys.enter("roster.size();", ["100"])


@pytest.mark.parametrize("columns", [40, 80])
def test_tab_lists_its_choices_in_columns_that_fit_and_asks_past_a_screenful(screen, columns):
    terminal = screen()
    terminal.tmux("resize-window", "-x", str(columns), "-y", "24")
    keys = terminal.keys
    keys.press("C-l")
    keys.type("roster.")
    keys.press("Tab")
    keys.wait_for_end([PROMPT + "roster."])
    forms = ["roster.at(", "roster.clear();", "roster.count(", "roster.emplace(",
             "roster.empty();", "roster.erase(", "roster.find(", "roster.insert({",
             "roster.insert_or_assign(", "roster.lower_bound(", "roster.size();",
             "roster.try_emplace(", "roster.upper_bound("]
    rows = terminal.screen()[1:-1]
    # Each row holds whole choices only, and all of them are there, in order
    # down each column.
    listed = [choice for row in rows for choice in row.split()]
    assert sorted(listed) == forms, rows
    assert all(len(row) <= columns for row in rows)
    assert [row.split()[0] for row in rows] == forms[:len(rows)]

    keys.press("C-u")
    fill_roster(keys, 94)
    keys.press("C-l")
    keys.type('roster.find("')
    keys.press("Tab")
    keys.wait_for_end([PROMPT + 'roster.find("', "Display all 100 possibilities? (y or n)"])
    keys.type("y")
    keys.wait_for_end([PROMPT + 'roster.find("'])
    names = {f"Student Number {n:02d}" for n in range(94)} | {
        "Tessa Quill", "Bea Okon", "Milo Ferris", "Hanne Solberg", "Kwame Ito", "Dario Venn"}
    shown = terminal.screen()[:-1]
    question = "Display all 100 possibilities? (y or n)"
    rows = shown[shown.index(question) + 1:] if question in shown else shown
    # No name is split across rows: each row is whole names, two spaces apart.
    for row in rows:
        assert all(part.strip() in names for part in row.split("  ") if part.strip()), row
    assert rows[-1].split("  ")[-1].strip() == "Tessa Quill"
    # Any key but y shows nothing.
    keys.press("Tab")
    keys.wait_for_end(["Display all 100 possibilities? (y or n)"])
    keys.type("n")
    keys.wait_for_end(["Display all 100 possibilities? (y or n)", PROMPT + 'roster.find("'])


# 80 bytes, the + at byte 64.
LONG = "roster.insert_or_assign(\"Hanne Solberg Abcdefgh Ijklmnop\", 'Z') + roster.size();"


@pytest.mark.parametrize("columns", [100, 80, 40])
def test_the_caret_stands_under_the_byte_past_the_sixtieth(screen, columns):
    terminal = screen()
    terminal.tmux("resize-window", "-x", str(columns), "-y", "24")
    keys = terminal.keys
    keys.press("C-l")
    keys.type(LONG)
    keys.press("Enter")
    reason = "map-explore: `+` after a whole statement: a statement ends at `;`"
    keys.wait_for_end([reason[:columns]] + ([reason[columns:]] if len(reason) > columns else [])
                      + [PROMPT.rstrip()])
    rows = terminal.screen()
    caret = next(row for row in rows if row.strip() == "^")
    above = rows[rows.index(caret) - 1]
    # Under the typed line when it fits a row, under a copy of it otherwise:
    # at 80 columns its start, the + in its own column.
    assert len(LONG) == 80 and LONG.index("+") == 64
    if columns == 100:
        assert above == PROMPT + LONG
    else:
        assert len(above) < columns and "+ roster" in above
    if columns == 80:
        assert len(caret) - 1 == 64 and above.startswith("roster.insert_or_assign(")
    assert above[len(caret) - 1] == "+"


def test_the_line_is_drawn_anew_when_the_window_narrows(screen):
    terminal = screen()
    terminal.tmux("resize-window", "-x", "80", "-y", "24")
    keys = terminal.keys
    line = "roster.insert_or_assign(\"Hanne Solberg\", 'Z'); // a long line to wrap around it"
    keys.type(line)
    keys.wait_for_end([(PROMPT + line)[:80], (PROMPT + line)[80:]])
    terminal.tmux("resize-window", "-x", "40", "-y", "12")
    whole = PROMPT + line
    keys.wait_for_end([whole[n:n + 40] for n in range(0, len(whole), 40)])
    keys.press("Enter")
    deadline = time.monotonic() + terminal.lesson.patience.output
    while "{{\"Hanne Solberg\", 'Z'}, false}" not in terminal.screen():
        assert time.monotonic() < deadline, terminal.screen()
        time.sleep(0.05)


def test_the_line_is_drawn_anew_when_the_window_widens(screen):
    terminal = screen()
    terminal.tmux("resize-window", "-x", "40", "-y", "24")
    keys = terminal.keys
    line = "roster.insert_or_assign(\"Hanne Solberg\", 'Z'); // a long line to wrap around it"
    whole = PROMPT + line
    keys.type(line)
    keys.wait_for_end([whole[n:n + 40] for n in range(0, len(whole), 40)])
    terminal.tmux("resize-window", "-x", "80", "-y", "24")
    keys.wait_for_end([whole[:80], whole[80:]])
    # No copy of the line drawn before stays above it: the greeting alone.
    assert terminal.screen() == [GREETING, whole[:80], whole[80:]]


def test_with_the_answers_in_a_pipe_the_line_is_still_edited(explore, tmp_path):
    if shutil.which("tmux") is None:
        pytest.fail("tmux is not installed (Debian package tmux)")
    if not explore.native:
        pytest.skip("libedit's keys are tested natively")
    # The answers go through `cat`; the greeting, the prompt and the line
    # being edited go to the terminal on standard error.
    terminal = Terminal(Run(explore, tmp_path / "state"), tmp_path, "xterm-256color",
                        piped=True, shell="bash")
    try:
        terminal.keys = Keys(terminal)
        terminal.keys.wait_for_end([GREETING, PROMPT.rstrip()])
        # The answers come through `cat` in their own time, maybe after the
        # next prompt: only their count is waited for.
        def answers():
            return sum(row.endswith("6") for row in terminal.screen()[1:])
        terminal.keys.type("roster.size();")
        terminal.keys.press("Enter")
        deadline = time.monotonic() + terminal.lesson.patience.output
        while answers() < 1 and time.monotonic() < deadline:
            time.sleep(0.05)
        # Up recalls the line: editing works with the output in a pipe.
        terminal.keys.press("Up", "Enter")
        while answers() < 2 and time.monotonic() < deadline:
            time.sleep(0.05)
        assert answers() == 2, terminal.screen()
        assert ended(terminal) == 0
    finally:
        terminal.close()


def test_two_sessions_at_once_keep_both_sessions_lines(screen, tmp_path):
    first = screen()
    second = screen()
    first.keys.type("roster.size();")
    first.keys.enter("roster.size();", ["6"])
    second.keys.type("roster.empty();")
    second.keys.enter("roster.empty();", ["false"])
    first.keys.type('roster.count("Bea Okon");')
    first.keys.enter('roster.count("Bea Okon");', ["1", compared("Milo Ferris", "Hanne Solberg",
                                                                "Bea Okon")])
    # The one that started first ends last: the other's line is kept.
    assert ended(second) == 0
    assert ended(first) == 0
    kept = (tmp_path / "state/map-explore/history").read_text().splitlines()
    assert kept == ["_HiStOrY_V2_", "roster.size();", "roster.empty();",
                    'roster.count("Bea\\040Okon");']
    third = screen()
    third.keys.press("Up", "Up")
    third.keys.enter("roster.empty();", ["false"])


class Homeless:
    """map-explore with neither HOME nor XDG_STATE_HOME: nowhere to keep a history."""

    def __init__(self, explore):
        self.command = ["env", "-u", "HOME", "-u", "XDG_STATE_HOME", "LANG=C.UTF-8"
                        ] + explore.command
        self.patience = explore.patience


def test_without_a_home_the_history_says_once_that_it_is_not_kept(explore, tmp_path):
    if shutil.which("tmux") is None:
        pytest.fail("tmux is not installed (Debian package tmux)")
    if not explore.native:
        pytest.skip("libedit's history is tested natively")
    terminal = Terminal(Homeless(explore), tmp_path, "xterm-256color", piped=False, shell="bash")
    try:
        terminal.keys = Keys(terminal)
        terminal.keys.wait_for_end([GREETING, PROMPT.rstrip()])
        terminal.keys.type("roster.size();")
        terminal.keys.enter("roster.size();", ["6"])
        terminal.keys.type("roster.size();")
        terminal.keys.enter("roster.size();", ["6"])
        shown = terminal.screen()
        assert shown[0] == ("map-explore: neither XDG_STATE_HOME nor HOME names a folder;"
                            " the history is not kept")
        assert "".join(shown).count("the history is not kept") == 1
        assert ended(terminal) == 0
    finally:
        terminal.close()


class CppToFile:
    """map-explore --cpp at a terminal, its program written to a file."""

    def __init__(self, explore, state, program):
        self.command = (["env", "LANG=C.UTF-8", f"XDG_STATE_HOME={state}", "sh", "-c",
                         'exec "$@" --cpp > "$0"', str(program)] + explore.command)
        self.patience = explore.patience


def test_cpp_at_a_terminal_greets_prompts_and_refuses_on_the_terminal(explore, tmp_path):
    if shutil.which("tmux") is None:
        pytest.fail("tmux is not installed (Debian package tmux)")
    if not explore.native:
        pytest.skip("libedit's keys are tested natively")
    program = tmp_path / "roster-session.cpp"
    terminal = Terminal(CppToFile(explore, tmp_path / "state", program), tmp_path,
                        "xterm-256color", piped=False, shell="bash")
    try:
        keys = terminal.keys = Keys(terminal)
        keys.wait_for_end([GREETING, PROMPT.rstrip()])
        keys.type("roster.size();")
        keys.press("Enter")
        # The next line is typed at the next prompt: typed before it, the
        # terminal would echo it ahead of the prompt.
        keys.wait_for_end([PROMPT + "roster.size();", PROMPT.rstrip()])
        keys.type("roster.szie();")
        keys.press("Enter")
        keys.wait_for_end([PROMPT + "roster.szie();", " " * len(PROMPT + "roster.") + "^",
                           "map-explore: `szie` is not a member that map-explore knows;"
                           " did you mean `size`?", PROMPT.rstrip()])
        assert ended(terminal) == 0
    finally:
        terminal.close()
    written = program.read_text()
    assert "    printCount(roster.size());\n" in written
    assert "    //   roster.szie();\n" in written
    assert "roster> " not in written and "map-explore: the lesson's" not in written


FIND_BEA = 'roster.find("Bea Okon");'

# Keys as python3's readline takes them, each pressed on FIND_BEA with the
# cursor at its end, then X typed: where the X lands. Ctrl and Alt with Left
# or Right move by a word (letters and digits); every other key that sends
# an escape sequence is dropped whole, and types nothing.
MOVING_KEYS = {
    "Ctrl-Left": (["C-Left"], 'roster.find("Bea XOkon");'),
    "Ctrl-Left twice": (["C-Left", "C-Left"], 'roster.find("XBea Okon");'),
    "Alt-Left": (["M-Left"], 'roster.find("Bea XOkon");'),
    "Ctrl-Right from the start": (["Home", "C-Right"], 'rosterX.find("Bea Okon");'),
    "Alt-Right twice from the start": (["Home", "M-Right", "M-Right"],
                                       'roster.findX("Bea Okon");'),
    "Ctrl-Right at the end": (["C-Right"], FIND_BEA + "X"),
    "PgUp": (["PPage"], FIND_BEA + "X"),
    "PgDn": (["NPage"], FIND_BEA + "X"),
    "Insert": (["IC"], FIND_BEA + "X"),
    "F5": (["F5"], FIND_BEA + "X"),
    "F1": (["F1"], FIND_BEA + "X"),
    "Shift-Left": (["S-Left"], FIND_BEA + "X"),
    "Ctrl-Up": (["C-Up"], FIND_BEA + "X"),
    "Ctrl-Delete": (["Left", "C-DC"], 'roster.find("Bea Okon")X;'),
}


@pytest.mark.parametrize("pressed, shown", MOVING_KEYS.values(), ids=MOVING_KEYS.keys())
def test_a_key_moves_as_in_readline_or_types_nothing(screen, pressed, shown):
    keys = screen().keys
    keys.type(FIND_BEA)
    keys.wait_for_end([PROMPT + FIND_BEA])
    keys.press(*pressed)
    keys.type("X")
    keys.wait_for_end([PROMPT + shown])


def test_up_after_ctrl_r_goes_on_from_the_line_found(screen):
    keys = screen().keys
    for statement, answers in [("roster.size();", ["6"]), ("roster.empty();", ["false"]),
                               ("roster.size(); // again", ["6"])]:
        keys.type(statement)
        keys.enter(statement, answers)
    keys.press("C-r")
    keys.type("empty")
    keys.wait_for_end(["(reverse-i-search)`empty': roster.empty();"])
    keys.press("Right", "Up")
    keys.wait_for_end([PROMPT + "roster.size();"])
    keys.press("Down", "Down")
    keys.wait_for_end([PROMPT + "roster.size(); // again"])


def test_a_pasted_line_indented_with_a_tab_runs_as_it_is(screen):
    keys = screen().keys
    # Tab before anything but blanks indents, as at python3's prompt: no list.
    keys.type("\troster.size();")
    keys.enter(" " * 8 + "roster.size();", ["6"])


def test_a_line_over_200_bytes_gets_its_reason(screen):
    terminal = screen()
    line = "roster.size();" + " " * 187
    assert len(line) == 201
    terminal.keys.type(line)
    terminal.keys.press("Enter")
    terminal.keys.wait_for_end(["map-explore: line too long: a line holds at most 200 bytes",
                                PROMPT.rstrip()])


def columns(text):
    """The columns a terminal draws text in: two for a CJK ideograph."""
    return sum(2 if unicodedata.east_asian_width(character) in "WF" else 1
               for character in text)


def test_the_caret_stands_under_a_byte_after_cjk_characters(screen):
    terminal = screen()
    line = "roster[\"王小明\"] = 'B' x;"
    terminal.keys.type(line)
    terminal.keys.press("Enter")
    terminal.keys.wait_for_end(["map-explore: expected the end of the statement",
                                PROMPT.rstrip()])
    rows = terminal.screen()
    typed = rows[-4]
    assert typed == PROMPT + line
    # The caret in the column where the terminal drew the x.
    assert rows[-3] == " " * columns(typed[:typed.index(" x;") + 1]) + "^"


def test_a_new_window_size_leaves_the_question_waiting(screen):
    terminal = screen()
    terminal.tmux("resize-window", "-x", "80", "-y", "5")
    keys = terminal.keys
    keys.press("C-l")
    keys.type("roster.")
    keys.press("Tab")
    keys.wait_for_end(["Display all 13 possibilities? (y or n)"])
    terminal.tmux("resize-window", "-x", "60", "-y", "6")
    # tmux hands the pane its size in its own time: the y is typed once the
    # terminal has the new size, and the program the signal that says so.
    tty = terminal.tmux("display-message", "-p", "#{pane_tty}").strip()
    deadline = time.monotonic() + terminal.lesson.patience.output
    while subprocess.run(["stty", "-F", tty, "size"], capture_output=True, text=True,
                         check=True).stdout.split() != ["6", "60"]:
        assert time.monotonic() < deadline
        time.sleep(0.05)
    keys.type("y")
    # The y answered: the forms are listed, in the new width, and the line
    # is as it was.
    keys.wait_for_end(["roster.find(", PROMPT + "roster."])
