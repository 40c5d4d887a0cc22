"""map-explore on a real screen: run in a terminal emulator (tmux), natively
and as the exe under Wine on its console, it greets the learner, shows the
prompt `roster> `, waits there for a statement, and writes each answer under
the line typed. With its standard input a pipe it shows no greeting and no
prompt, though the terminal still echoes what is typed."""

import shutil
import time

import pytest

from test_screens import Terminal

PROMPT = "roster> "
GREETING = "map-explore: the lesson's roster of 6 students; type help, or quit to end."

# What a learner types, line by line, and what each line adds to the screen
# below it: an answer and the names its search compared, a refusal on
# standard error, and nothing once quit ends the program.
SESSION = [
    ("roster.size();", ["6"]),
    ('roster.find("Kwame Ito");',
     ['{"Kwame Ito", \'B\'}', 'compared with "Milo Ferris", "Hanne Solberg", "Kwame Ito"']),
    ("roster.nope();", []),
    ("quit", []),
]

# A refused line names its reason; on the console a caret points at the
# byte not understood, and from a pipe the line's number comes first.
REFUSAL = "`nope` is not a member that map-explore knows; type help"
REFUSED = {
    False: [" " * len("roster> roster.") + "^", "map-explore: " + REFUSAL],
    True: ["map-explore: line 3: `roster.nope();`: " + REFUSAL],
}

# Each way of giving it the keys: through the console itself, or through a
# pipe from `cat`, which reads the same keys from the terminal.
CASES = {
    "the console": False,
    "keys through a pipe": True,
}


def type_line(terminal, text):
    # tmux takes an argument that ends in ";" for the end of its command.
    terminal.tmux("send-keys", "-l", text[:-1] + "\\;" if text.endswith(";") else text)
    terminal.tmux("send-keys", "Enter")


def cursor(terminal):
    column, row = terminal.tmux("display-message", "-p", "#{cursor_x} #{cursor_y}").split()
    return int(column), int(row)


@pytest.fixture
def explore_terminal(explore, tmp_path):
    if shutil.which("tmux") is None:
        pytest.fail("tmux is not installed (Debian package tmux)")
    started = []

    def start(input_piped):
        terminal = Terminal(explore, tmp_path, "xterm-256color",
                            piped=False, input_piped=input_piped)
        started.append(terminal)
        return terminal

    yield start
    for terminal in started:
        terminal.close()


@pytest.mark.parametrize("input_piped", CASES.values(), ids=CASES.keys())
def test_the_prompt_shows_only_on_a_console(explore, explore_terminal, input_piped):
    terminal = explore_terminal(input_piped)
    prompt = [] if input_piped else [PROMPT.rstrip()]
    # On a console, one line says how to begin and end.
    shown = prompt if input_piped else [GREETING] + prompt
    assert terminal.wait_for(shown) == shown
    if not input_piped:
        # The cursor waits right after the prompt's space, below the greeting.
        assert cursor(terminal) == (len(PROMPT), 1)

    for typed, answer in SESSION:
        if typed == "roster.nope();":
            answer = REFUSED[input_piped]
        # Nothing comes before a line is typed: the program waits for it.
        time.sleep(explore.patience.quiet)
        assert terminal.screen() == shown
        assert terminal.status() is None, f"ended before {typed!r}"
        type_line(terminal, typed)
        if input_piped:
            shown = shown + [typed] + answer
        else:
            # The line is typed after the prompt, and the next prompt follows
            # the answer.
            shown = shown[:-1] + [PROMPT + typed] + answer + (prompt if typed != "quit" else [])
        assert terminal.wait_for(shown) == shown, typed

    if input_piped:
        # quit has ended the program; `cat` ends at the end of the keys.
        terminal.tmux("send-keys", "C-d")
    deadline = time.monotonic() + explore.patience.output
    while terminal.status() is None and time.monotonic() < deadline:
        time.sleep(0.05)
    # A refused line from a pipe makes the status 1; on a console it stays 0.
    assert terminal.status() == (1 if input_piped else 0)
    assert terminal.screen() == shown


def test_up_recalls_the_last_statement_and_ctrl_c_keeps_the_map(explore, explore_terminal):
    # Natively libedit's history; under Wine the console's own cooked line.
    # Wine's console under tmux hands the program no Ctrl-C while it reads a
    # line (Windows' own ends the read): the Ctrl-C part is native only.
    terminal = explore_terminal(False)
    count = 'roster.count("Bea Okon");'
    answer = [PROMPT + count, "1", 'compared with "Milo Ferris", "Hanne Solberg", "Bea Okon"']
    shown = [GREETING, PROMPT.rstrip()]
    assert terminal.wait_for(shown) == shown
    type_line(terminal, count)
    shown = [GREETING] + answer + [PROMPT.rstrip()]
    assert terminal.wait_for(shown) == shown
    terminal.tmux("send-keys", "Up")
    terminal.tmux("send-keys", "Enter")
    shown = [GREETING] + answer + answer + [PROMPT.rstrip()]
    assert terminal.wait_for(shown) == shown
    if not explore.native:
        return

    # Ctrl-C drops the line typed, and the map is as it was.
    terminal.tmux("send-keys", "-l", "roster.clear()")
    time.sleep(explore.patience.quiet)
    terminal.tmux("send-keys", "C-c")
    time.sleep(explore.patience.quiet)
    assert terminal.status() is None, "Ctrl-C ended the program"
    type_line(terminal, "roster.size();")
    ending = [PROMPT + "roster.size();", "6", PROMPT.rstrip()]
    deadline = time.monotonic() + explore.patience.output
    while terminal.screen()[-3:] != ending and time.monotonic() < deadline:
        time.sleep(0.05)
    assert terminal.screen()[-3:] == ending, terminal.screen()
    assert terminal.screen()[:len(shown) - 1] == shown[:-1]
