"""How the tree got there: each statement's moves on the page's explorer, in
real browsers. The test replays the moves listed on the page itself, on the
tree before the statement, and checks that at each Move j the figure draws
exactly the first j moves applied; the trees before and after each
statement are the ones that the native test finds (tests/explore_trees.txt),
which the page's libc++ builds too for those steps."""

import re
import time
from pathlib import Path

import pytest

from browsers import PATIENCE
from lesson import WAITS, expected_screens
from test_web_access import DESKTOP, PHONE, axe_violations, device  # noqa: F401
from test_web_explore import LITERALS, STEPS, Explorer, calm, drawn, golden_trees  # noqa: F401

# The lesson's six, Abe Zed added, then Ada Ash: the root moves from Milo
# Ferris to Hanne Solberg, through a recoloring and one rotation.
ABE = 'roster["Abe Zed"] = \'C\';'
ADA = 'roster["Ada Ash"] = \'B\';'
MAIN = (Path(__file__).parents[2] / "src" / "main.cpp").read_text(encoding="utf-8")
ADA_MOVES = ('attach "Ada Ash" right of "Abe Zed"; recolor "Abe Zed" black; '
             'recolor "Dario Venn" black; recolor "Bea Okon" red; '
             'recolor "Hanne Solberg" black; recolor "Milo Ferris" red; '
             'rotate right at "Milo Ferris"').split("; ")


# A tree as a dict: key -> {grade, color, parent, side}, as the trees file
# and drawn() write each node: "key | grade | color | parent | side".
def parsed(lines):
    tree = {}
    for line in lines:
        # The root's parent is empty: "| |".
        key, grade, color, parent, side = line.replace("| |", "|  |").split(" | ")
        tree[key] = {"grade": grade, "color": color, "parent": parent, "side": side}
    return tree


def written(tree):
    return sorted(f"{key} | {node['grade']} | {node['color']} | {node['parent'] or ''} | "
                  f"{node['side']}".replace("|  |", "| |") for key, node in tree.items())


def child(tree, key, side):
    return next((name for name, node in tree.items()
                 if node["parent"] == key and node["side"] == side), None)


def put(tree, key, parent, side):
    """key (or no node) takes the place below parent on side (root: parent '')."""
    if key is not None:
        tree[key]["parent"], tree[key]["side"] = parent, side


def rotate(tree, at, side):
    """The textbook rotation: at's child on the other side takes its place."""
    other = "right" if side == "left" else "left"
    up = child(tree, at, other)
    inner = child(tree, up, side)
    put(tree, up, tree[at]["parent"], tree[at]["side"])
    put(tree, inner, at, other)
    put(tree, at, up, side)


def apply(tree, move, grades):
    """One move, as the page's list gives it, applied to tree (a copy)."""
    tree = {key: dict(node) for key, node in tree.items()}
    kind, at = move["move"], move["at"]
    if kind == "attach":
        assert at not in tree
        assert move["side"] == "root" or child(tree, move["parent"], move["side"]) is None
        tree[at] = {"grade": grades[at], "color": "red",
                    "parent": move["parent"] if move["side"] != "root" else "",
                    "side": move["side"]}
    elif kind == "recolor":
        assert tree[at]["color"] != move["color"]
        tree[at]["color"] = move["color"]
    elif kind in ("rotate-left", "rotate-right"):
        rotate(tree, at, kind.split("-")[1])
    elif kind == "unlink":
        below = [child(tree, at, side) for side in ("left", "right")]
        assert None in below, "unlink of a node with two children"
        put(tree, next((key for key in below if key), None), tree[at]["parent"], tree[at]["side"])
        del tree[at]
    elif kind == "replace":
        by = move["by"]
        # The successor: the leftmost node of at's right subtree.
        successor = child(tree, at, "right")
        while child(tree, successor, "left"):
            successor = child(tree, successor, "left")
        assert by == successor
        put(tree, child(tree, by, "right"), tree[by]["parent"], tree[by]["side"])
        for side in ("left", "right"):
            put(tree, child(tree, at, side), by, side)
        put(tree, by, tree[at]["parent"], tree[at]["side"])
        tree[by]["color"] = tree[at]["color"]
        del tree[at]
    else:
        raise AssertionError(f"no such move: {kind}")
    return tree


def quoted(name):
    return '"' + re.sub(r'(["\\])', r"\\\1", name) + '"'


def spelled(move):
    """The move as the program's moves line spells it, from the item's data."""
    at = quoted(move["at"])
    return {
        "attach": (f"attach {at} as root" if move["side"] == "root" else
                   f"attach {at} {move['side']} of {quoted(move['parent'] or '')}"),
        "recolor": f"recolor {at} {move['color']}",
        "rotate-left": f"rotate left at {at}",
        "rotate-right": f"rotate right at {at}",
        "unlink": f"unlink {at}",
        "replace": f"replace {at} with {quoted(move['by'] or '')}",
    }[move["move"]]


def listed(driver):
    """The moves shown: each item's data-*, its code's text and its sentence,
    and which item is the current step."""
    return driver.execute_script(
        "const box = document.getElementById('explore-how');"
        "if (box.hidden) return [];"
        "return Array.from(document.querySelectorAll('#explore-moves li'), (li) => ({"
        " move: li.dataset.move, at: li.dataset.at, parent: li.dataset.parent,"
        " side: li.dataset.side, color: li.dataset.color, by: li.dataset.by,"
        " text: li.querySelector('code').textContent, line: li.textContent,"
        " current: li.getAttribute('aria-current')}));")


def position(driver):
    """The step shown as (j, n): j the moves made by then (0 at each step of
    the search), n + 1 at the answer."""
    text = driver.find_element("id", "explore-move-step").text
    n = driver.execute_script("return document.querySelectorAll('#explore-moves li').length;")
    if text.startswith(("The answer", "The tree after")):
        return n + 1, n
    if re.fullmatch(r"Comparison \d+ of \d+|Before the statement", text):
        return 0, n
    found = re.fullmatch(r"Move (\d+) of (\d+)", text)
    assert found and int(found[2]) == n, text
    return int(found[1]), n


def marked(driver):
    return driver.execute_script(
        "return Array.from(document.querySelectorAll('#explore-tree g.node.current'),"
        " (g) => g.dataset.key);")


# One step of the statement (a click on the button, if given) and what it
# then shows: its label, the nodes drawn, the current item, the ringed
# nodes, the numbered ones in order, the caption, and which of Previous
# and Next are disabled.
STEP_AND_LOOK = """
if (arguments[0]) document.getElementById(arguments[0]).click();
return {
  position: document.getElementById('explore-move-step').textContent,
  nodes: Array.from(document.querySelectorAll('#explore-tree svg g.node'), (g) => [
    g.dataset.key, g.dataset.grade, g.dataset.color, g.dataset.parent, g.dataset.side]),
  current: Array.from(document.querySelectorAll('#explore-moves li'))
    .flatMap((li, index) => li.getAttribute('aria-current') === 'step' ? [index] : []),
  marked: Array.from(document.querySelectorAll('#explore-tree g.node.current'),
                     (g) => g.dataset.key),
  numbered: Array.from(document.querySelectorAll('#explore-tree g.node[data-compared]'))
    .sort((a, b) => a.dataset.compared - b.dataset.compared)
    .map((g) => [Number(g.dataset.compared), g.dataset.key]),
  caption: document.getElementById('explore-tree-caption').textContent,
  // The ring is drawn around the box, not over its name.
  rings: Array.from(document.querySelectorAll('#explore-tree .current-ring'),
                    (ring) => getComputedStyle(ring).fill),
  disabled: ['explore-move-back', 'explore-move-forward'].map(
    (id) => document.getElementById(id).disabled),
};
"""


def compared_names(driver):
    """The names the search compared, in order, as listed under the tree."""
    return [text.removesuffix(", erased") for text in driver.execute_script(
        "return Array.from(document.querySelectorAll('#explore-compared li'),"
        " (li) => li.textContent);")]


def way_down(numbered, tree, label):
    """The numbered nodes are 1, 2, ... from the root of the tree drawn,
    each next a child of the one before."""
    assert [number for number, _ in numbered] == list(range(1, len(numbered) + 1)), label
    for i, (_, key) in enumerate(numbered):
        assert tree[key]["parent"] == (numbered[i - 1][1] if i else ""), \
            f"{label}: number {i + 1} ({key}) is not a child of number {i}"


def walk_steps(page):
    """From the step shown, back to the first and on to the last: each look."""
    looks = [page.driver.execute_script(STEP_AND_LOOK, None)]
    while not looks[0]["disabled"][0]:
        looks.insert(0, page.driver.execute_script(STEP_AND_LOOK, "explore-move-back"))
        assert len(looks) < 100, "Previous step never reaches the first step"
    forward = [looks[0]]
    while not forward[-1]["disabled"][1]:
        forward.append(page.driver.execute_script(STEP_AND_LOOK, "explore-move-forward"))
        assert len(forward) < 100, "Next step never reaches the last step"
    assert [look["position"] for look in forward] == [look["position"] for look in looks]
    return forward


def check_each_move(page, before, after, moves, label):
    """Steps back from the answer to the statement's first step and on again:
    each comparison of the search is drawn on the tree before, one more
    number at a time; at each Move j the tree drawn is the test's own replay
    of the first j moves on the tree before, the node of move j is marked
    and its item current; and at every step the numbers are a way down the
    tree drawn there."""
    grades = {key: node["grade"] for key, node in after.items()}
    replays = [before]
    for move in moves:
        replays.append(apply(replays[-1], move, grades))
    assert replays[-1] == after, f"{label}: the moves do not give the tree after"
    n = len(moves)
    compared = compared_names(page.driver)
    c = len(compared)
    looks = walk_steps(page)
    searched = [f"Comparison {i} of {c}" for i in range(1, c + 1)] or ["Before the statement"]
    assert [look["position"] for look in looks[:-1]] == \
        searched + [f"Move {j} of {n}" for j in range(1, n + 1)], label
    assert looks[-1]["position"].startswith(("The answer: ", "The tree after")), label
    for index, look in enumerate(looks):
        j = max(0, index - len(searched) + 1) if index < len(looks) - 1 else n
        step = f"{label}, {look['position']}"
        nodes = {key: {"grade": LITERALS.get(grade, f"'{grade}'"), "color": color,
                       "parent": parent, "side": side}
                 for key, grade, color, parent, side in look["nodes"]}
        assert nodes == replays[j], step
        way_down(look["numbered"], nodes, step)
        assert look["disabled"] == [index == 0, index == len(looks) - 1], step
        if index < c:
            # The search, one comparison at a time, on the tree before.
            assert [key for _, key in look["numbered"]] == compared[:index + 1], step
            assert look["marked"] == [compared[index]], step
            assert f'"{compared[index]}"' in look["caption"], step
            assert look["current"] == [], step
            continue
        if index == len(looks) - 1:
            assert look["marked"] == [] and look["current"] == [], step
            continue
        move = moves[j - 1] if j else None
        assert look["current"] == ([j - 1] if j else []), step
        expected = [] if move is None else [
            {"replace": move["by"], "unlink": child(replays[j - 1], move["at"], "left")
             or child(replays[j - 1], move["at"], "right")}.get(move["move"], move["at"])]
        assert look["marked"] == [key for key in expected if key], step
        assert look["rings"] == ["none"] * len(look["marked"]), step


def test_each_move_of_each_statement_draws_exactly_the_first_moves(page, calm):
    explorer = Explorer(page)
    trees = golden_trees()
    explorer.open()
    assert listed(page.driver) == []
    kept = {}
    for number, statement in enumerate(STEPS, start=1):
        explorer.enter(statement)
        before, after = parsed(trees[number - 1]), parsed(trees[number])
        moves = listed(page.driver)
        label = f"step {number}: {statement}"
        # Moves for a statement that attached or removed a node, and for no
        # other: not for a search, a grade change or clear.
        changed = set(before) != set(after) and statement != "roster.clear();"
        assert bool(moves) == changed, label
        if not moves:
            assert page.driver.find_element("id", "explore-how").is_displayed() is False
            continue
        for move in moves:
            assert move["text"] == spelled(move), label
            assert len(move["line"]) > len(move["text"]) + 20, f"{label}: no sentence"
        check_each_move(page, before, after, moves, label)
        caption = page.driver.find_element("id", "explore-tree-caption").text
        assert "checked against the map's own tree" in caption, label
        assert "checked against" in explorer.said(), label
        kept[number] = moves
    assert len(kept) >= 15
    # Back over the statements: each keeps its own moves, shown at its end.
    for number in range(len(STEPS) - 1, len(STEPS) - 12, -1):
        page.driver.find_element("id", "explore-back").click()
        moves = listed(page.driver)
        assert [dict(move, current=None) for move in moves] == \
            [dict(move, current=None) for move in kept.get(number, [])], f"step {number}"
        if moves:
            assert position(page.driver) == (len(moves) + 1, len(moves))
            assert drawn(page.driver)[0] == trees[number]


def test_the_moves_play_once_then_rest_at_the_maps_tree_and_are_said_once(page):
    explorer = Explorer(page)
    explorer.open()
    explorer.enter(ABE)
    explorer.settle()
    before = drawn(page.driver)[0]
    # Every change the play makes, as it makes it.
    page.driver.execute_script("""
        window.seen = { moves: [], moving: false, said: 0 };
        const step = document.getElementById('explore-move-step');
        new MutationObserver(() => window.seen.moves.push(step.textContent))
          .observe(step, { childList: true, characterData: true, subtree: true });
        const svg = document.querySelector('#explore-tree svg');
        new MutationObserver(() => {
          window.seen.moving ||= svg.classList.contains('moving');
        }).observe(svg, { attributes: true, attributeFilter: ['class'] });
        new MutationObserver(() => window.seen.said++).observe(
          document.getElementById('explore-said'), { childList: true });
    """)
    explorer.enter(ADA)
    moves = listed(page.driver)
    assert [move["text"] for move in moves] == ADA_MOVES
    explorer.settle()
    seen = page.driver.execute_script("return window.seen;")
    assert seen["moves"][:-1] == [f"Move {j} of 7" for j in range(1, 8)]
    assert position(page.driver) == (8, 7), "the play did not end at the answer"
    assert seen["moving"], "no node glided"
    assert seen["said"] == 1, "the live region was written more than once"
    grades = {key: node["grade"] for key, node in parsed(drawn(page.driver)[0]).items()}
    replay = parsed(before)
    for move in moves:
        replay = apply(replay, move, grades)
    assert drawn(page.driver)[0] == written(replay)
    assert replay["Hanne Solberg"]["side"] == "root"
    # Each move says, in a sentence of its own, what it did and why.
    lines = [move["line"] for move in moves]
    assert "Ada Ash and its parent Abe Zed are both red, and so is its uncle Dario Venn" \
        in lines[1]
    assert len({line[len(move["text"]):] for line, move in zip(lines, moves)}) == 7
    # Said once, in words: every move with its sentence, not the program's line.
    said = explorer.said_lines()
    assert said.count("How the tree got there, in 7 moves:") == 1
    for j, move in enumerate(moves, start=1):
        sentence = move["line"][len(move["text"]) + 1:]
        assert said.count(f"{j}. {move['text']}: {sentence}") == 1
    assert not any(text.startswith("moves: ") for text in said)
    caption = page.driver.find_element("id", "explore-tree-caption").text
    assert "7 moves were checked against the map's own tree" in caption
    assert said[-1] == caption
    # Play from the end: the search first, on the tree before, then the
    # moves; Pause holds it there.
    play = page.driver.find_element("id", "explore-move-play")
    play.click()
    assert play.text == "Pause"
    assert position(page.driver) == (0, 7)
    assert page.driver.find_element("id", "explore-move-step").text.startswith("Comparison 1 of")
    assert drawn(page.driver)[0] == before
    deadline = time.monotonic() + PATIENCE
    while position(page.driver)[0] < 2 and time.monotonic() < deadline:
        time.sleep(0.02)
    play.click()
    assert play.text == "Play"
    stopped = position(page.driver)
    time.sleep(2)
    assert position(page.driver) == stopped == (2, 7)


def test_less_motion_draws_the_moves_at_once_and_nothing_moves(page, calm):
    explorer = Explorer(page)
    explorer.open()
    explorer.enter(ABE)
    page.driver.execute_script("""
        window.seen = { moves: [], moving: false };
        const step = document.getElementById('explore-move-step');
        new MutationObserver(() => window.seen.moves.push(step.textContent))
          .observe(step, { childList: true, characterData: true, subtree: true });
        const svg = document.querySelector('#explore-tree svg');
        new MutationObserver(() => {
          window.seen.moving ||= svg.classList.contains('moving') ||
            !!svg.querySelector('g.node[style*="translate"]');
        }).observe(svg, { attributes: true, subtree: true,
                          attributeFilter: ['class', 'style'] });
    """)
    explorer.enter(ADA)
    assert position(page.driver) == (8, 7)
    # Play still steps through the moves, each simply drawn.
    page.driver.find_element("id", "explore-move-play").click()
    deadline = time.monotonic() + PATIENCE
    while position(page.driver)[0] < 2 and time.monotonic() < deadline:
        time.sleep(0.02)
    page.driver.find_element("id", "explore-move-play").click()
    seen = page.driver.execute_script("return window.seen;")
    labels = seen["moves"]
    searched = len(compared_names(page.driver))
    assert labels[0].startswith("The answer") or labels[0] == "The tree after", labels
    assert labels[1:searched + 3] == [f"Comparison {i} of {searched}"
                                      for i in range(1, searched + 1)] + \
        ["Move 1 of 7", "Move 2 of 7"]
    assert not seen["moving"], "a node moved under prefers-reduced-motion: reduce"


def replayed(page, explorer, n):
    """The statements of the n steps replayed and the moves of each, from step 1."""
    explorer.wait_for_step(n)
    back = page.driver.find_element("id", "explore-back")
    seen = []
    for _ in range(n, 0, -1):
        statement = page.driver.find_element("id", "explore-step").text.split(": ", 1)[1]
        seen.insert(0, (statement, [move["text"] for move in listed(page.driver)]))
        back.click()
    return seen


def test_how_were_these_six_added_replays_each_insertion_with_its_moves(page, calm):
    page.wait_for_status("pause 1 of")
    page.type(page.keys.ENTER)
    page.wait_for_status("pause 2 of")
    # Asked from beside the lesson's own six.
    page.driver.find_element("id", "tree-how").click()
    explorer = Explorer(page)
    seen = replayed(page, explorer, 7)
    assert page.driver.execute_script("return document.getElementById('explore').open;")
    # The lesson's six, in the order main.cpp adds them, and nothing more.
    names = re.findall(r'^    roster\["([^"]+)"\] = \'.\';$', MAIN, re.M)[:6]
    assert len(names) == 6
    assert seen[0] == ("roster.clear();", [])
    for (statement, moves), name in zip(seen[1:7], names):
        assert statement.startswith(f'roster["{name}"] = '), statement
        assert moves and moves[0].startswith(f'attach "{name}" '), statement


def test_replay_the_lesson_shows_each_insertion_and_the_erase_with_its_moves(page, calm):
    explorer = Explorer(page)
    explorer.open()
    page.driver.find_element("id", "explore-replay").click()
    seen = replayed(page, explorer, 9)
    names = re.findall(r'^    roster\["([^"]+)"\] = \'.\';$', MAIN, re.M)[:6]
    assert [statement for statement, _ in seen[1:7]] == \
        [statement for statement, _ in seen[1:7] if statement.startswith("roster[")]
    assert all(statement.startswith(f'roster["{name}"] = ')
               for (statement, _), name in zip(seen[1:7], names))
    # The grade changed, then the erase.
    assert seen[7] == ('roster["Milo Ferris"] = \'B\';', [])
    assert seen[8][0] == 'roster.erase("Milo Ferris");'
    assert seen[8][1][0] == 'replace "Milo Ferris" with "Tessa Quill"'


@pytest.mark.parametrize("metrics", [DESKTOP, PHONE], ids=["1280x800", "phone 360x800"])
def test_axe_finds_nothing_with_the_moves_shown(browser, page_url, device, metrics,  # noqa: F811
                                               request, calm):
    device(metrics)
    browser.get(page_url)
    from browsers import Page
    page = Page(browser)
    explorer = Explorer(page)
    explorer.open()
    explorer.enter(ABE)
    explorer.enter(ADA)
    page.driver.find_element("id", "explore-move-back").click()
    page.driver.find_element("id", "explore-move-back").click()
    assert position(page.driver) == (6, 7)
    assert axe_violations(page, request) == []
    width = browser.execute_script(
        "return [document.documentElement.scrollWidth, window.innerWidth];")
    assert width[0] <= width[1], "the page scrolls sideways"


def test_moves_in_each_engine(any_page):
    explorer = Explorer(any_page)
    explorer.open()
    before = parsed(drawn(any_page.driver)[0])
    explorer.enter(ABE)
    explorer.enter(ADA)
    explorer.settle()
    after = parsed(drawn(any_page.driver)[0])
    moves = listed(any_page.driver)
    assert [move["text"] for move in moves] == ADA_MOVES
    # Abe Zed goes left of Bea Okon, who is black: nothing more to do.
    abe = apply(before, {"move": "attach", "at": "Abe Zed", "parent": "Bea Okon",
                         "side": "left"}, {"Abe Zed": "'C'"})
    check_each_move(any_page, abe, after, moves, ADA)


def test_moves_the_program_could_not_check_are_not_shown_and_it_says_why(page, calm):
    """Moves whose last tree is not the tree read from the map are refused by
    the program, whose record then says why: the moves' box, drawn into parts
    of the test's own as a reuse would give them, shows that line and lists
    none, after a statement whose moves it listed."""
    explorer = Explorer(page)
    explorer.open()
    shown = page.driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        import('./explore-moves.js').then(function ({ movesInWords, offerMoves }) {
          const tree = { root: { key: 'Abe Zed', grade: 'C', gradeLiteral: "'C'", color: 'black',
                                 left: null, right: null } };
          const good = { before: { root: null }, after: tree, unchecked: '', compared: [],
                         moves: [{ move: 'attach', at: 'Abe Zed', parent: null, side: 'root',
                                   text: 'attach "Abe Zed" as root', says: 'Abe Zed is the root.',
                                   case: 'attach', names: {}, tree }] };
          const why = "worked out from the tree before, they do not give the map's own tree after";
          const wrong = { ...good, moves: [], unchecked: why };
          const box = document.createElement('section');
          box.innerHTML = '<figure><div><svg></svg></div><figcaption></figcaption><ul></ul>' +
            '</figure><p></p><ol></ol><div><span></span><button></button><button></button>' +
            '<button></button><select><option value="1">1×</option></select></div>';
          document.body.append(box);
          const [back, forward, play] = box.querySelectorAll('button');
          const parts = { box, figure: box.querySelector('figure'), list: box.querySelector('ol'),
                          position: box.querySelector('span'), back, forward, play,
                          speed: box.querySelector('select'), player: box.querySelector('div'),
                          note: box.querySelector('p') };
          const view = offerMoves(parts);
          const first = view.show(good, { caption: 'Abe Zed was inserted.', compared: [] });
          const listedGood = parts.list.children.length;
          const refused = view.show(wrong, { caption: '', compared: [] });
          const result = { words: movesInWords(wrong), listedGood, drawnGood: first !== null,
                           refused: refused === null, listed: parts.list.children.length,
                           note: parts.note.hidden ? null : parts.note.textContent,
                           player: parts.player.hidden };
          box.remove();
          done(result);
        });
    """)
    assert shown["listedGood"] == 1 and shown["drawnGood"]
    why = "worked out from the tree before, they do not give the map's own tree after"
    assert shown["words"] == [f"The moves are not shown: {why}."]
    assert shown["refused"] and shown["listed"] == 0
    assert shown["note"] == f"The moves are not shown: {why}."
    assert shown["player"] is True


# Statements on the lesson's six (after the setup, if any), each with the
# steps that the player shows for it on the page's libc++ map: each
# comparison (a piece of its sentence), each move's text, and the answer.
PLAYED = [
    ([], 'roster.find("Kwame Ito");',
     ['"Kwame Ito" < "Milo Ferris": go left.', '"Kwame Ito" > "Hanne Solberg": go right.',
      '"Kwame Ito" == "Kwame Ito": the node holding the name, and the search goes on left, '
      "where there is no node: the search ends here. libc++'s find does not stop at it"],
     [], "The answer: "),
    # find walks past the root, which holds the name, to a leaf; count stops.
    ([], 'roster.find("Milo Ferris");',
     ['"Milo Ferris" == "Milo Ferris": the node holding the name, and the search goes on left. '
      "libc++'s find does not stop at it: it goes on down to a leaf",
      '"Milo Ferris" > "Hanne Solberg": go right.',
      '"Milo Ferris" > "Kwame Ito": go right, where there is no node: the search ends here. '
      'The last node not less than "Milo Ferris" was "Milo Ferris": it holds the name.'],
     [], "The answer: "),
    ([], 'roster.count("Milo Ferris");',
     ['"Milo Ferris" == "Milo Ferris": the node holding the name; the search stops here. '
      "libc++'s count stops at the node holding the name."],
     [], "The answer: 1"),
    ([], 'roster.lower_bound("K");',
     ['"K" < "Milo Ferris": go left.', '"K" > "Hanne Solberg": go right.',
      '"K" < "Kwame Ito": go left, where there is no node: the search ends here. '
      'The last node not less than "K" was "Kwame Ito", which does not hold the name.'],
     [], "The answer: "),
    # An iterator set by a search makes its member's search, named so.
    ([], 'auto it = roster.find("Kwame Ito");',
     ['"Kwame Ito" < "Milo Ferris": go left.', '"Kwame Ito" > "Hanne Solberg": go right.',
      '"Kwame Ito" == "Kwame Ito": the node holding the name, and the search goes on left, '
      "where there is no node: the search ends here. libc++'s find does not stop at it"],
     [], 'The answer: {"Kwame Ito", \'B\'}'),
    ([], 'auto it = roster.lower_bound("Milo Ferris");',
     ['"Milo Ferris" == "Milo Ferris": the node holding the name, and the search goes on left. '
      "libc++'s lower_bound does not stop at it: it goes on down to a leaf",
      '"Milo Ferris" > "Hanne Solberg": go right.',
      '"Milo Ferris" > "Kwame Ito": go right, where there is no node: the search ends here. '
      'The last node not less than "Milo Ferris" was "Milo Ferris": it holds the name.'],
     [], 'The answer: {"Milo Ferris", \'C\'}'),
    (['auto it = roster.begin();'], 'it = roster.upper_bound("Milo Ferris");',
     ['"Milo Ferris" == "Milo Ferris": the node holding the name, and the search goes on right. '
      "libc++'s upper_bound does not stop at it: it goes on down to a leaf, right at each node",
      '"Milo Ferris" < "Tessa Quill": go left, where there is no node: the search ends here. '
      'The first node greater than "Milo Ferris" is "Tessa Quill".'],
     [], 'The answer: {"Tessa Quill", \'B\'}'),
    ([ABE], ADA,
     ['"Ada Ash" < "Milo Ferris": go left.', '"Ada Ash" < "Hanne Solberg": go left.',
      '"Ada Ash" < "Bea Okon": go left.',
      '"Ada Ash" > "Abe Zed": go right, where there is no node: the search ends here.'],
     ADA_MOVES, "The answer: "),
]


@pytest.mark.parametrize("setup, statement, comparisons, moves, answer", PLAYED,
                         ids=[statement for _, statement, *_ in PLAYED])
def test_the_player_steps_through_each_comparison_each_move_and_the_answer(
        page, calm, setup, statement, comparisons, moves, answer):
    explorer = Explorer(page)
    explorer.open()
    for line in setup:
        explorer.enter(line)
    explorer.enter(statement)
    looks = walk_steps(page)
    c = len(comparisons)
    assert [look["position"] for look in looks[:-1]] == \
        [f"Comparison {i} of {c}" for i in range(1, c + 1)] + \
        [f"Move {j} of {len(moves)}" for j in range(1, len(moves) + 1)]
    assert looks[-1]["position"].startswith(answer)
    compared = compared_names(page.driver)
    for i, (look, said) in enumerate(zip(looks, comparisons)):
        # One more number at each comparison, the node compared ringed, and
        # the comparison and the way taken in words.
        assert [number for number, _ in look["numbered"]] == list(range(1, i + 2))
        assert [key for _, key in look["numbered"]] == compared[:i + 1]
        assert look["marked"] == [compared[i]]
        assert said in look["caption"], (said, look["caption"])
    assert [move["text"] for move in listed(page.driver)] == moves
    # Each move in its own words: which case of the rebalancing it is.
    for look, move in zip(looks[c:-1], listed(page.driver)):
        assert move["line"][len(move["text"]) + 1:] in look["caption"]
    # Play from the answer goes through the same steps, Pause holds it.
    play = page.driver.find_element("id", "explore-move-play")
    speed = page.driver.find_element("id", "explore-move-speed")
    label = page.driver.execute_script("return arguments[0].labels[0].textContent;", speed)
    assert "speed" in label
    assert [option.get_attribute("value") for option in
            speed.find_elements("css selector", "option")] == ["0.25", "0.5", "1", "2", "4"]
    page.driver.execute_script("arguments[0].value = '4';", speed)
    play.click()
    assert play.text == "Pause"
    assert page.driver.find_element("id", "explore-move-step").text == looks[0]["position"]
    deadline = time.monotonic() + PATIENCE
    while play.text == "Pause" and time.monotonic() < deadline:
        time.sleep(0.02)
    assert play.text == "Play"
    assert page.driver.find_element("id", "explore-move-step").text == looks[-1]["position"]


# One step of an iterator's walk: its label, sentence, ringed node, the
# nodes tagged with `it`, and the bold edge as the two nodes it joins.
HOP_LOOK = """
if (arguments[0]) document.getElementById(arguments[0]).click();
const place = (g) => g.getAttribute('transform').match(/-?[\\d.]+/g).map(Number);
const way = document.querySelector('#explore-tree path.way')?.getAttribute('d') ?? '';
const ends = (way.match(/-?[\\d.]+/g) ?? []).map(Number);
const at = (x, y) => Array.from(document.querySelectorAll('#explore-tree g.node'))
  .filter((g) => { const [gx, gy] = place(g); return gx === x && gy === y; })
  .map((g) => g.dataset.key);
return {
  position: document.getElementById('explore-move-step').textContent,
  caption: document.getElementById('explore-tree-caption').textContent,
  marked: Array.from(document.querySelectorAll('#explore-tree g.node.current'),
                     (g) => g.dataset.key),
  tagged: Array.from(document.querySelectorAll('#explore-tree g.node[data-iterators~="it"]'),
                     (g) => g.dataset.key),
  edge: ends.length === 4 ? [...at(ends[0], ends[1]), ...at(ends[2], ends[3])] : ends,
  disabled: ['explore-move-back', 'explore-move-forward'].map(
    (id) => document.getElementById(id).disabled),
};
"""

WALKED = re.compile(r'(up|down left|down right) to "([^"]*)"')


def test_each_hop_of_an_iterator_is_a_step_along_its_edge_with_the_tag_on_its_node(page, calm):
    explorer = Explorer(page)
    explorer.open()
    explorer.enter('auto it = roster.find("Kwame Ito");')
    explorer.enter("++it;")
    # The hops of the program's walked: line, each from the node before.
    line = next(text for text in explorer.said_lines() if text.startswith("walked: "))
    hops = WALKED.findall(line)
    assert [key for _, key in hops] == ["Hanne Solberg", "Milo Ferris"]
    looks = [page.driver.execute_script(HOP_LOOK, None)]
    while not looks[0]["disabled"][0]:
        looks.insert(0, page.driver.execute_script(HOP_LOOK, "explore-move-back"))
        assert len(looks) < 20
    assert [look["position"] for look in looks[:-1]] == \
        [f"Hop {i} of {len(hops)}" for i in range(1, len(hops) + 1)]
    assert looks[-1]["position"] == "The answer: {\"Milo Ferris\", 'C'}"
    start = "Kwame Ito"
    for look, (way, key) in zip(looks, hops):
        assert f'Up to "{key}"' in look["caption"], look
        assert look["marked"] == [key] and look["tagged"] == [key], look
        # An edge up is drawn from the parent reached down to the child left.
        assert look["edge"] == ([key, start] if way == "up" else [start, key]), look
        start = key
    assert "first ancestor whose left subtree" in looks[len(hops) - 1]["caption"]
    # Forward again to the answer: the tag rests on Milo Ferris.
    for _ in hops:
        page.driver.execute_script(HOP_LOOK, "explore-move-forward")
    assert page.driver.execute_script(
        "return Array.from(document.querySelectorAll("
        "'#explore-tree g.node[data-key=\"Milo Ferris\"][data-iterators~=\"it\"]')).length;") == 1


def test_the_listing_says_its_hops_and_edges_as_the_program_counted_them(page, calm):
    explorer = Explorer(page)
    explorer.open()
    explorer.enter("displayRoster();")
    line = next(text for text in explorer.said_lines() if text.startswith("walked: "))
    entries, hops, edges = map(int, re.fullmatch(
        r"walked: (\d+) entries in name order, (\d+) hops along the tree's (\d+) edges",
        line).groups())
    assert (entries, hops, edges) == (6, 10, 5)
    caption = page.driver.find_element("id", "explore-tree-caption").text
    assert (f"The listing walked {entries} entries in name order in {hops} hops along the "
            f"tree's {edges} edges") in caption
    assert "at most 2(n − 1) hops" in caption


# One step of the lesson's player: its label, caption, the node ringed, the
# numbered nodes, the tree drawn (key -> parent), and whether Previous and
# Next are disabled.
LESSON_STEP = """
if (arguments[0]) document.getElementById(arguments[0]).click();
return {
  statement: document.getElementById('lesson-statement').textContent,
  heading: document.getElementById('lesson-how-heading').textContent,
  position: document.getElementById('lesson-move-step').textContent,
  caption: document.getElementById('tree-caption').textContent,
  marked: Array.from(document.querySelectorAll('#tree g.node.current'), (g) => g.dataset.key),
  numbered: Array.from(document.querySelectorAll('#tree g.node[data-compared]'))
    .sort((a, b) => a.dataset.compared - b.dataset.compared)
    .map((g) => [Number(g.dataset.compared), g.dataset.key]),
  parents: Object.fromEntries(Array.from(document.querySelectorAll('#tree g.node'),
                                         (g) => [g.dataset.key, g.dataset.parent])),
  moves: Array.from(document.querySelectorAll('#lesson-moves li span'), (s) => s.textContent),
  disabled: ['lesson-move-back', 'lesson-move-forward', 'lesson-statement-back',
             'lesson-statement-forward'].map((id) => document.getElementById(id).disabled),
};
"""

# The statements that ran to make each screen of the lesson (1 the first
# pause's, 5 the end's), in program order.
SIX = [f"roster[\"{name}\"] = '{grade}';" for name, grade in [
    ("Tessa Quill", "B"), ("Bea Okon", "A"), ("Milo Ferris", "C"), ("Hanne Solberg", "A"),
    ("Kwame Ito", "B"), ("Dario Venn", "D")]]
LESSON_STAGES = {2: [*SIX, "displayRoster();"],
                 3: ["roster[\"Milo Ferris\"] = 'B';", "displayRoster();"],
                 4: ['roster.erase("Milo Ferris");'], 5: ["displayRoster();"]}
ROW = re.compile(r"The listing prints its row (\d+) of (\d+): (.*?---->> .)")


def lesson_statement_steps(page):
    """Each step of the statement shown, from its first to its last."""
    looks = [page.driver.execute_script(LESSON_STEP, None)]
    while not looks[0]["disabled"][0]:
        looks.insert(0, page.driver.execute_script(LESSON_STEP, "lesson-move-back"))
        assert len(looks) < 100
    forward = [looks[0]]
    while not forward[-1]["disabled"][1]:
        forward.append(page.driver.execute_script(LESSON_STEP, "lesson-move-forward"))
        assert len(forward) < 100
    assert [look["position"] for look in forward] == [look["position"] for look in looks]
    return forward


def test_each_pause_steps_the_statements_that_ran_through_the_player(page, calm):
    screens = expected_screens(True)
    for pause in range(1, WAITS + 2):
        rows = screens[pause - 1]
        assert page.wait_for(rows) == rows
        page.wait_for_status(f"pause {pause} of" if pause <= WAITS else "ended")
        if pause == 1:
            # Nothing has run yet: no statement to step.
            assert not page.driver.find_elements("id", "lesson-statement")
            page.driver.find_element("id", "continue").click()
            continue
        statements = LESSON_STAGES[pause]
        look = page.driver.execute_script(LESSON_STEP, None)
        # The pause shows its last statement, at the tree the pause read.
        assert look["statement"] == \
            f"Statement {len(statements)} of {len(statements)}: {statements[-1]}"
        while not look["disabled"][2]:
            look = page.driver.execute_script(LESSON_STEP, "lesson-statement-back")
        for k, statement in enumerate(statements, 1):
            where = f"pause {pause}, {statement}"
            steps = lesson_statement_steps(page)
            assert steps[0]["statement"] == f"Statement {k} of {len(statements)}: {statement}"
            assert steps[0]["heading"] == ("How the listing walked" if statement ==
                                           "displayRoster();" else "How the tree got there")
            comparisons = [s for s in steps if s["position"].startswith("Comparison")]
            moves = [s for s in steps if s["position"].startswith("Move")]
            hops = [s for s in steps if s["position"].startswith("Hop")]
            for i, step in enumerate(comparisons, 1):
                # One more number at each comparison, a way down the tree
                # drawn there from its root, the last one ringed and named.
                assert step["position"] == f"Comparison {i} of {len(comparisons)}", where
                numbered = step["numbered"]
                assert [n for n, _ in numbered] == list(range(1, i + 1)), where
                for j, (_, key) in enumerate(numbered):
                    assert step["parents"][key] == (numbered[j - 1][1] if j else ""), where
                assert step["marked"] == [numbered[-1][1]], where
                assert f'"{numbered[-1][1]}"' in step["caption"], where
            # Each move in its own words, as the list of moves says it.
            for j, step in enumerate(moves):
                assert step["position"] == f"Move {j + 1} of {len(moves)}", where
                assert step["moves"][j].strip() in step["caption"], where
            if statement.startswith("roster"):
                # Every statement of the lesson searches a map that holds names
                # (the first insert aside), and an insert or erase moves nodes.
                assert comparisons or k == 1, where
                assert moves or "Milo Ferris\"] = 'B'" in statement, where
            else:
                # The listing's walk, hop by hop: each row printed as the
                # iterator reaches its entry, the rows the terminal shows.
                printed = [(ROW.search(s["caption"]), s) for s in hops]
                printed = [(match, s) for match, s in printed if match]
                listing = [row for row in rows if "---->>" in row]
                assert [match[3] for match, _ in printed] == listing, where
                for number, (match, step) in enumerate(printed, 1):
                    assert int(match[1]) == number and int(match[2]) == len(listing)
                    assert step["marked"] == [match[3].split("---->>")[0]], where
                assert len(listing) < len(hops) <= 2 * (len(listing) - 1) + 1, where
                assert "at most 2(n − 1) hops" in steps[-1]["caption"], where
            if k < len(statements):
                page.driver.execute_script(LESSON_STEP, "lesson-statement-forward")
        if pause <= WAITS:
            page.driver.find_element("id", "continue").click()


def test_play_at_a_pause_goes_on_from_one_statement_to_the_next(page):
    screens = expected_screens(True)
    for pause in (1, 2):
        assert page.wait_for(screens[pause - 1]) == screens[pause - 1]
        page.wait_for_status(f"pause {pause} of")
        page.driver.find_element("id", "continue").click()
    assert page.wait_for(screens[2]) == screens[2]
    page.wait_for_status("pause 3 of")
    look = page.driver.execute_script(LESSON_STEP, None)
    while not look["disabled"][2]:
        look = page.driver.execute_script(LESSON_STEP, "lesson-statement-back")
    assert look["statement"] == f"Statement 1 of 2: {LESSON_STAGES[3][0]}"
    page.driver.execute_script(
        "const speed = document.getElementById('lesson-move-speed');"
        "speed.value = '4'; speed.dispatchEvent(new Event('change'));")
    page.driver.find_element("id", "lesson-move-play").click()
    # Played, the grade change's steps run on into the listing's, which
    # plays to its last step and rests there.
    seen = []
    deadline = time.monotonic() + PATIENCE
    while time.monotonic() < deadline:
        state = page.driver.execute_script(
            "return [document.getElementById('lesson-statement').textContent,"
            " document.getElementById('lesson-move-play').textContent,"
            " document.getElementById('lesson-move-forward').disabled];")
        if not seen or seen[-1] != state:
            seen.append(state)
        if state[0].startswith("Statement 2 of 2") and state[1] == "Play" and state[2]:
            break
        time.sleep(0.05)
    listing = f"Statement 2 of 2: {LESSON_STAGES[3][1]}"
    assert [listing, "Pause", False] in seen, seen
    assert seen[-1] == [listing, "Play", True], seen
