"""map-explore's iterators through a pipe: each statement's answer and its
walked: line, session by session; every walk made hop by hop on libstdc++'s
own tree, read from its nodes by a replay built here, and ending at the entry
that the answer names; and each use that C++ leaves undefined refused in one
sentence, with the map and the iterator left as they were."""

import re
import subprocess

import pytest

from lesson import LIST_ADDED
from replay import build_replay

# Lines that only map-explore's comparator and tree give, beside the answers.
NOTED = (b"compared with ", b"moves: ", b"moves not shown: ")
LESSON_WALK = "walked: 6 entries in name order, 10 hops along the tree's 5 edges"
# Names that sort after the lesson's six, each inserted at the right end of
# the tree, so that it rotates again and again above "Tessa Quill".
TWENTY = [f'roster["Zed {n:02d}"] = \'C\';' for n in range(20)]
# A walked: line that only the walk on the real tree checks.
ANY = object()


def listing(*entries):
    """displayRoster's rows for these (name, grade) entries, and the class size."""
    rows = "".join(f"{name}---->> {grade}\n" for name, grade in entries)
    return f"{rows}\nThe class size is {len(entries)}\n\n"


# Each session from the lesson's roster: each statement, its answer, and its
# walked: line (None where the statement moves no iterator). The lesson's
# tree is "Milo Ferris" at the root, "Hanne Solberg" (over "Bea Okon", with
# "Dario Venn" right of it, and "Kwame Ito") left, and "Tessa Quill" right.
SESSIONS = {
    "forward and back through the lesson's tree": [
        ('auto it = roster.find("Kwame Ito");', '{"Kwame Ito", \'B\'}', None),
        ("++it;", '{"Milo Ferris", \'C\'}', 'up to "Hanne Solberg"; up to "Milo Ferris"'),
        ("it++;", '{"Tessa Quill", \'B\'}', 'down right to "Tessa Quill"'),
        ("++it;", "roster.end()", 'up to "Milo Ferris"; up to roster.end()'),
        ("--it;", '{"Tessa Quill", \'B\'}', 'down left to "Milo Ferris"; down right to "Tessa Quill"'),
        ("it--;", '{"Milo Ferris", \'C\'}', 'up to "Milo Ferris"'),
        ("it = std::prev(it);", '{"Kwame Ito", \'B\'}', 'down left to "Hanne Solberg"; down right to "Kwame Ito"'),
        ("auto jt = roster.begin();", '{"Bea Okon", \'A\'}', None),
        ("jt = std::next(jt);", '{"Dario Venn", \'D\'}', 'down right to "Dario Venn"'),
        ("jt++;", '{"Hanne Solberg", \'A\'}', 'up to "Bea Okon"; up to "Hanne Solberg"'),
        ("it = std::prev(it);", '{"Hanne Solberg", \'A\'}', 'up to "Hanne Solberg"'),
        ("it == jt;", "true", None),
        ("it != roster.end();", "true", None),
        ("roster.begin() == jt;", "false", None),
        ("jt->first;", '"Hanne Solberg"', None),
        ("(*jt).second;", "'A'", None),
        ("(*jt).first;", '"Hanne Solberg"', None),
        ("it->second = 'F';", "'F'", None),
        ("*jt;", '{"Hanne Solberg", \'F\'}', None),
        ("auto kt = jt;", '{"Hanne Solberg", \'F\'}', None),
        ('kt = roster.lower_bound("L");', '{"Milo Ferris", \'C\'}', None),
        ('kt = roster.upper_bound("Tessa Quill");', "roster.end()", None),
        ("kt = roster.end();", "roster.end()", None),
        ("kt = kt;", "roster.end()", None),
    ],
    "the listing walks each edge twice": [
        ("displayRoster();", LIST_ADDED, LESSON_WALK),
        ('roster.erase("Tessa Quill");', "1", None),
        ("displayRoster();", listing(("Bea Okon", "A"), ("Dario Venn", "D"), ("Hanne Solberg", "A"),
                                     ("Kwame Ito", "B"), ("Milo Ferris", "C")),
         "walked: 5 entries in name order, 8 hops along the tree's 4 edges"),
        ("roster.clear();", None, None),
        ("displayRoster();", listing(),
         "walked: 0 entries in name order, 0 hops along the tree's 0 edges"),
        ('roster["Ann"] = \'A\';', "'A'", None),
        ("displayRoster();", listing(("Ann", "A")),
         "walked: 1 entry in name order, 0 hops along the tree's 0 edges"),
    ],
    "erase by iterator hands back the next entry": [
        ('auto it = roster.find("Hanne Solberg");', '{"Hanne Solberg", \'A\'}', None),
        ("it = roster.erase(it);", '{"Kwame Ito", \'B\'}', 'down right to "Kwame Ito"'),
        ("roster.erase(it);", '{"Milo Ferris", \'C\'}', 'up to "Dario Venn"; up to "Milo Ferris"'),
        ("it = roster.begin();", '{"Bea Okon", \'A\'}', None),
        ("it = roster.erase(it);", '{"Dario Venn", \'D\'}', 'up to "Dario Venn"'),
        ("auto last = std::prev(roster.end());", '{"Tessa Quill", \'B\'}',
         'down left to "Milo Ferris"; down right to "Tessa Quill"'),
        ("last = roster.erase(last);", "roster.end()", 'up to "Milo Ferris"; up to roster.end()'),
        ("it->first;", '"Dario Venn"', None),
        ("roster.size();", "2", None),
    ],
    "an iterator outlives the rotations of 20 inserts": [
        ('auto t = roster.find("Tessa Quill");', '{"Tessa Quill", \'B\'}', None),
        *[(line, "'C'", None) for line in TWENTY],
        ("t->first;", '"Tessa Quill"', None),
        ("*t;", '{"Tessa Quill", \'B\'}', None),
        ("++t;", '{"Zed 00", \'C\'}', ANY),
        ("--t;", '{"Tessa Quill", \'B\'}', ANY),
        ("auto z = std::prev(roster.end());", '{"Zed 19", \'C\'}', ANY),
        ("--z;", '{"Zed 18", \'C\'}', ANY),
    ],
}


def statements(session):
    return "".join(f"{line}\n" for line, _, _ in session).encode()


def answers_and_walks(output):
    return [line for line in output.decode().split("\n")[:-1]
            if not line.encode().startswith(NOTED)]


def expected_lines(session, walks):
    """The answers and walked: lines that the session must give, each walk
    that the table leaves to the tree's check taken from `walks`."""
    lines = []
    walks = iter(walks)
    for _, answer, walked in session:
        if answer is not None:
            # The listing ends with an empty line, as the lesson's does.
            lines.extend(answer.split("\n")[:-1] if answer.endswith("\n") else [answer])
        if walked is ANY:
            lines.append(next(walks))
        elif walked is not None:
            lines.append(walked if walked.startswith("walked: ") else "walked: " + walked)
    return lines


@pytest.mark.parametrize("session", SESSIONS.values(), ids=SESSIONS.keys())
def test_each_statement_gives_its_answer_and_its_walk(explore, session):
    result = explore.run(stdin=statements(session))
    assert result.stderr == b""
    assert result.returncode == 0
    got = answers_and_walks(result.stdout.replace(explore.eol, b"\n"))
    walks = [line for line, (_, _, walked) in zip(
        [row for row in got if row.startswith("walked: ")],
        [row for row in session if row[2] is not None]) if walked is ANY]
    assert got == expected_lines(session, walks)


def mixed_session(seed):
    """Iterators mixed with inserts, erases and the rotations that they make;
    some of the statements are uses that C++ leaves undefined, refused."""
    chance = __import__("random").Random(seed)
    names = ["Tessa Quill", "Bea Okon", "Milo Ferris", "Hanne Solberg", "Kwame Ito", "Dario Venn"]
    lines = ['auto a = roster.begin();', 'auto b = std::prev(roster.end());']
    for _ in range(60):
        roll = chance.random()
        if roll < 0.3:
            name = f"Pupil {chance.randrange(100):02d}"
            lines.append(f'roster["{name}"] = \'{chance.choice("ABCDF")}\';')
        elif roll < 0.4:
            lines.append(f'roster.erase("{chance.choice(names)}");')
        else:
            lines.append(chance.choice(["++a;", "a++;", "--b;", "b--;", "a = std::next(a);",
                                        "b = std::prev(b);", "a->first;", "*b;", "a == b;",
                                        "a = roster.erase(a);", "b = roster.begin();",
                                        'a = roster.lower_bound("P");', "displayRoster();"]))
    return lines


# A session mixed at random, which map-explore runs to the end whatever it
# refuses: its walks and --cpp's answers are checked, not written out here.
MIXED = {f"mixed {seed}": mixed_session(seed) for seed in (1, 2, 3)}


@pytest.fixture(scope="module")
def replay(request, tmp_path_factory):
    """Runs statements as map-explore does, natively on libstdc++'s map, and
    gives for the start and after each statement (output lines, tree), the
    tree as libstdc++'s own nodes hold it: {key: {parent, left, right}}."""
    program = build_replay(request, tmp_path_factory.mktemp("replay"), ["g++"])

    def run(lines):
        out = subprocess.run([program], input="".join(f"{line}\n" for line in lines).encode(),
                             capture_output=True, check=True, timeout=60).stdout.decode()
        steps, said, tree = [], [], {}
        for row in out.split("\n")[:-1]:
            if row == "--":
                for key, node in tree.items():
                    if node["parent"] is not None:
                        tree[node["parent"]][node["side"]] = key
                steps.append((said, tree))
                said, tree = [], {}
            elif " | " in row:
                # key | grade | colour | parent's key | side, or "| root" for the root.
                key, _, _, place = row.split(" | ", 3)
                parent, side = (None, None) if place == "| root" else place.rsplit(" | ", 1)
                tree[key] = {"parent": parent, "side": side, "left": None, "right": None}
            else:
                said.append(row)
        return steps
    return run


END = None
POSITION = re.compile(r'^\{"((?:[^"\\]|\\.)*)", \'')


def position_of(answer):
    """The key of the entry an answer names, or END for roster.end()."""
    if answer == "roster.end()":
        return END
    found = POSITION.match(answer)
    assert found, answer
    return found.group(1).replace('\\"', '"').replace("\\\\", "\\")


def walk_start(line, at, tree):
    """Where the statement's iterator starts from: the iterator it moves,
    std::next's or std::prev's argument, or the one that erase removes."""
    stepped = re.fullmatch(r"(?:\+\+|--)(\w+);|(\w+)(?:\+\+|--);", line)
    if stepped:
        return at[stepped.group(1) or stepped.group(2)]
    argument = re.search(r"(?:std::next|std::prev|roster\.erase)\((\w+|roster\.begin\(\)|roster\.end\(\))\)",
                         line).group(1)
    if argument == "roster.end()":
        return END
    if argument == "roster.begin()":
        return min(tree) if tree else END
    return at[argument]


def walk_on(tree, start, hops):
    """Makes the hops on the tree, each along one of its edges, and gives
    where they end."""
    node = start
    for hop in hops:
        direction, _, target = hop.partition(" to ")
        target = END if target == "roster.end()" else position_of("{" + target + ", '")
        if direction == "up":
            expected = tree[node]["parent"] if node is not END else "no hop up from the end"
            if target is END:
                assert expected is None, f"{hop}: from {node!r}, which is not the root"
                node = END
                continue
        else:
            side = {"down left": "left", "down right": "right"}[direction]
            # From roster.end(), the root is the one way down.
            expected = ([key for key, n in tree.items() if n["parent"] is None][0]
                        if node is END and side == "left" else tree[node][side])
        assert target == expected, f"{hop}: not an edge from {node!r} (that way: {expected!r})"
        node = target
    return node


SET = re.compile(r"(?:auto )?(\w+) = .*;|(?:\+\+|--)(\w+);|(\w+)(?:\+\+|--);")


@pytest.mark.parametrize("lines", [[line for line, _, _ in session] for session in
                                   SESSIONS.values()] + list(MIXED.values()),
                         ids=list(SESSIONS) + list(MIXED))
def test_every_walk_is_made_of_edges_of_libstdcxx_own_tree_and_ends_at_the_answer(
        replay, lines):
    steps = replay(lines)
    at = {}
    walks = 0
    for line, (_, before), (said, after) in zip(lines, steps, steps[1:]):
        answer = next((row for row in said if not row.startswith(("compared", "moves", "walked"))
                       and not row.startswith("`")), None)
        walked = [row for row in said if row.startswith("walked")]
        refused = any(" was invalidated by " in row or "undefined behaviour" in row
                      for row in said)
        if line == "displayRoster();":
            entries, hops, edges = map(int, re.fullmatch(
                r"walked: (\d+) entr(?:y|ies) in name order, (\d+) hops? along the tree's "
                r"(\d+) edges?", walked[0]).groups())
            assert (entries, edges) == (len(before), max(len(before) - 1, 0))
            assert hops <= 2 * edges
            walks += 1
            continue
        if walked and not refused:
            assert walked[0].startswith("walked: "), walked
            end = walk_on(before, walk_start(line, at, before), walked[0][8:].split("; "))
            assert end == position_of(answer), line
            walks += 1
        target = SET.fullmatch(line)
        if target and not refused and answer is not None:
            at[target.group(1) or target.group(2) or target.group(3)] = position_of(answer)
    assert walks > 0


# Each use that C++ leaves undefined: the statements before it, the line
# refused, its reason, and a statement after it that shows the iterator as
# it was left, with its answer (or its own refusal).
INVALID = "in C++ using it is undefined behaviour"
REFUSALS = {
    "the erase of its node by name": (
        ['auto it = roster.find("Bea Okon");', 'roster.erase("Bea Okon");'], "it->first;",
        f'`it` was invalidated by the erase of "Bea Okon" on line 2: {INVALID}',
        "it = roster.begin();", '{"Dario Venn", \'D\'}'),
    "the erase of its node through another iterator": (
        ['auto it = roster.find("Kwame Ito");', "auto jt = it;", "roster.erase(jt);"], "*it;",
        f'`it` was invalidated by the erase of "Kwame Ito" on line 3: {INVALID}',
        "jt == it;", f'`jt` was invalidated by the erase of "Kwame Ito" on line 3: {INVALID}'),
    "the erase that hands back the next": (
        ['auto it = roster.find("Kwame Ito");', "auto jt = it;", "it = roster.erase(it);"],
        "++jt;", f'`jt` was invalidated by the erase of "Kwame Ito" on line 3: {INVALID}',
        "it->first;", '"Milo Ferris"'),
    "a clear": (
        ["auto it = roster.begin();", "auto e = roster.end();", "roster.clear();"], "it--;",
        f"`it` was invalidated by roster.clear() on line 3: {INVALID}",
        "e == roster.begin();", "true"),
    "++ on the end": (
        ["auto it = roster.end();"], "++it;",
        "`it` is roster.end(), since line 1: in C++ `++` on roster.end() is undefined behaviour",
        "it == roster.end();", "true"),
    "std::next of the end": (
        ['auto it = roster.upper_bound("Tessa Quill");'], "it = std::next(it);",
        "`it` is roster.end(), since line 1: in C++ `std::next` on roster.end() is undefined "
        "behaviour", "--it;", '{"Tessa Quill", \'B\'}'),
    "-- on the begin": (
        ['auto it = roster.find("Bea Okon");'], "--it;",
        "`it` is roster.begin(): in C++ `--` on roster.begin() is undefined behaviour",
        "it->first;", '"Bea Okon"'),
    "std::prev of the begin": (
        [], "auto it = std::prev(roster.begin());",
        "in C++ `std::prev` on roster.begin() is undefined behaviour",
        "it->first;", "`it` is not declared: declare it first, as in auto it = roster.begin();"),
    "-> on the end": (
        ['auto it = roster.find("Nobody");'], "it->second = 'A';",
        "`it` is roster.end(), since line 1: in C++ `->` on roster.end() is undefined behaviour",
        'roster.count("Nobody");', "0"),
    "* on the end": (
        ['auto it = roster.lower_bound("Zed");'], "(*it).first;",
        "`it` is roster.end(), since line 1: in C++ `*` on roster.end() is undefined behaviour",
        "it == roster.end();", "true"),
    "an erase of the end": (
        ["auto it = roster.end();"], "roster.erase(it);",
        "`it` is roster.end(), since line 1: in C++ an erase on roster.end() is undefined "
        "behaviour", "roster.size();", "6"),
}


@pytest.mark.parametrize("before, line, reason, after, answer", REFUSALS.values(),
                         ids=REFUSALS.keys())
def test_a_use_that_cpp_leaves_undefined_is_refused_and_changes_nothing(
        explore, before, line, reason, after, answer):
    ran = explore.run(stdin=statements([(row, None, None) for row in
                                        before + [line, after, "displayRoster();"]]))
    skipped = explore.run(stdin=statements([(row, None, None) for row in
                                            before + ["", after, "displayRoster();"]]))
    number = len(before) + 1
    expected = f"map-explore: line {number}: {reason}\n"
    if answer.startswith("`"):
        expected += f"map-explore: line {number + 1}: {answer}\n"
    assert ran.stderr.decode().replace("\r\n", "\n") == expected
    assert ran.returncode == 1
    # The map and the iterator are as they were: what follows answers as if
    # the line had not been there at all.
    assert ran.stdout == skipped.stdout
    if not answer.startswith("`"):
        # The last answer before the listing and its walk is the one after.
        answers = [row for row in answers_and_walks(ran.stdout.replace(explore.eol, b"\n"))
                   if row and "---->> " not in row and not row.startswith(
                       ("walked: ", "The class size is "))]
        assert answers[-1] == answer


def test_an_iterator_survives_rotations_that_move_its_node(explore):
    session = SESSIONS["an iterator outlives the rotations of 20 inserts"]
    output = explore.run(stdin=statements(session)).stdout.decode()
    # The inserts rotated the tree, Tessa Quill's node among the rest...
    assert output.count("rotate left at") >= 5
    assert "Tessa Quill" in "".join(line for line in output.splitlines()
                                    if line.startswith("moves: ") and "rotate" in line)
    # ...and the iterator still points to it.
    assert '\n"Tessa Quill"\n{"Tessa Quill", \'B\'}\n' in output.replace("\r\n", "\n")
