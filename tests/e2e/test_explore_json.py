"""map-explore --json through a pipe: one record a line read, for a table of
sessions. Each record holds what map-explore prints for its line (the same
session run without --json gives those bytes), its tree after is the real
map's (the listing of displayRoster(); run after it), and its compared names
are the way down that its rule says this build's library walks."""

import json

import pytest

FILL = [f'roster["Zz {number:02}"];' for number in range(94)]


def run_lines(explore, args, lines):
    stdin = "".join(f"{line}\n" for line in lines).encode()
    return explore.run(args, stdin=stdin)


def records_of(explore, lines):
    result = run_lines(explore, ["--json"], lines)
    out = result.stdout.decode()
    assert out.endswith(explore.eol.decode())
    return [json.loads(line) for line in out.split(explore.eol.decode())[:-1]], result


def literal(name):
    """A name as map-explore writes it, for the table's plain names."""
    assert name.isascii() and name.isprintable()
    return '"' + name.replace("\\", "\\\\").replace('"', '\\"') + '"'


HOPS = {"up": "up to", "down-left": "down left to", "down-right": "down right to"}


def counted(count, one, many):
    return f"{count} {one if count == 1 else many}"


def walked(record):
    """The walked: line for the record's walk, or "" for a line that walks nothing."""
    if record["walkUnchecked"]:
        return "walked not shown: " + record["walkUnchecked"] + "\n"
    hops = record["walked"]
    if record["form"] == "displayRoster":
        # The listing's walk as a count: one ++ an entry, over the tree's edges.
        along = len([hop for hop in hops if hop["key"] is not None])
        return (f"walked: {counted(record['size'], 'entry', 'entries')} in name order, "
                f"{counted(along, 'hop', 'hops')} along the tree's "
                f"{counted(max(record['size'] - 1, 0), 'edge', 'edges')}\n")
    if not hops:
        return ""
    return "walked: " + "; ".join("up to roster.end()" if hop["key"] is None
                                  else f"{HOPS[hop['hop']]} {literal(hop['key'])}"
                                  for hop in hops) + "\n"


def printed(record):
    """What map-explore writes to standard output for the record's line."""
    text = record["shows"]
    if record["answer"] is not None:
        text += record["answer"] + "\n"
    if record["compared"]:
        text += "compared with " + ", ".join(map(literal, record["compared"])) + "\n"
    if record["refusal"] is None:
        text += walked(record)
    # The moves line comes whole in the record, as it is printed: the moves'
    # texts, or why they are not shown.
    if record["changed"]:
        assert record["movesLine"] == (
            "moves not shown: " + record["unchecked"] if record["unchecked"]
            else "moves: " + "; ".join(move["text"] for move in record["moves"]))
        text += record["movesLine"] + "\n"
    else:
        assert record["movesLine"] is None
    return text


def in_order(tree):
    """The tree's entries in key order, as (name, grade)."""
    entries = []

    def visit(node):
        if node:
            visit(node["left"])
            entries.append((node["key"], node["grade"]))
            visit(node["right"])
    visit(tree["root"])
    return entries


def listed(shows):
    """displayRoster()'s listing, as (name, grade)."""
    return [tuple(line.split("---->> ")) for line in shows.splitlines() if "---->> " in line]


def walk(node, name, rule):
    met = []
    while node:
        met.append(node["key"])
        if rule == "stops-at-name" and node["key"] == name:
            break
        if rule == "leaf-right":
            node = node["left"] if name < node["key"] else node["right"]
        else:
            node = node["right"] if node["key"] < name else node["left"]
    return met


def ways(tree, name, rule):
    """The names the rule compares, in order; erase's two walks below the
    name's node are one call's arguments, evaluated in either order."""
    if rule != "both-subtrees":
        return [walk(tree["root"], name, rule)]
    down = walk(tree["root"], name, "stops-at-name")
    node = tree["root"]
    while node and node["key"] != name:
        node = node["right"] if node["key"] < name else node["left"]
    if node is None:
        return [down]
    left = walk(node["left"], name, "leaf-left")
    right = walk(node["right"], name, "leaf-right")
    return [down + left + right, down + right + left]


# Each row: the lines run first, the line of the row, and the fields its
# record must hold; `rule` is the rule in each library.
ROWS = {
    "a rotating insert": ([], 'roster["Cy  Ash"] = \'C\';', {
        "form": "subscriptAssign", "name": "Cy  Ash", "answer": "'C'", "refusal": None,
        "changed": True, "gradeBefore": None, "gradeAfter": "'C'",
        "moves": ['attach "Cy  Ash" left of "Dario Venn"', 'rotate right at "Dario Venn"',
                  'recolor "Cy  Ash" black', 'recolor "Bea Okon" red',
                  'rotate left at "Bea Okon"'],
        "movesLine": 'moves: attach "Cy  Ash" left of "Dario Venn"; rotate right at '
                     '"Dario Venn"; recolor "Cy  Ash" black; recolor "Bea Okon" red; '
                     'rotate left at "Bea Okon"',
        "interest": {"key": "Cy  Ash", "role": "inserted"}, "size": 7, "thrown": None,
        "search": "operator[]", "rule": {"libstdc++": "leaf-left", "libc++": "stops-at-name"}}),
    # at of a name the map does not hold throws: map-explore answers with the
    # exception, and the record names it.
    "an at that throws": ([], 'roster.at("Nobody");', {
        "form": "at", "thrown": "std::out_of_range", "refusal": None, "changed": False,
        "moves": [], "movesLine": None, "size": 6, "search": "at",
        "rule": {"libstdc++": "leaf-left", "libc++": "stops-at-name"}}),
    "the erase of a node with two children": ([], 'roster.erase("Hanne Solberg");', {
        "form": "erase", "answer": "1", "refusal": None, "changed": True,
        "gradeBefore": "'A'", "gradeAfter": None,
        "moves": ['replace "Hanne Solberg" with "Kwame Ito"', 'recolor "Dario Venn" black',
                  'recolor "Bea Okon" red', 'rotate left at "Bea Okon"',
                  'recolor "Dario Venn" red', 'recolor "Kwame Ito" black',
                  'recolor "Bea Okon" black', 'rotate right at "Kwame Ito"'],
        "interest": {"key": "Kwame Ito", "role": "heir"}, "size": 5, "height": 3,
        "search": "erase", "rule": {"libstdc++": "both-subtrees", "libc++": "leaf-left"}}),
    "a refused line": ([], 'roster.fnd("Bea Okon");', {
        "form": "notUnderstood", "answer": None, "compared": [], "moves": [],
        "refusal": "`roster.fnd(\"Bea Okon\");`: `fnd` is not a member that map-explore knows;"
                   " did you mean `find`?", "refusalAt": 7, "before": None, "size": 6,
        "search": None, "movesLine": None, "rule": {"libstdc++": None, "libc++": None}}),
    "a full roster": (FILL, 'roster.insert({"Zed Last", \'A\'});', {
        "form": "insert", "answer": None, "compared": [], "moves": [], "changed": False,
        "refusal": "the roster is full (100 entries); nothing was inserted",
        "refusalAt": None, "before": None, "size": 100, "search": None,
        "rule": {"libstdc++": None, "libc++": None}}),
    "a quote as the grade": ([], 'roster["Milo Ferris"] = \'\\\'\';', {
        "form": "subscriptAssign", "grade": "'", "gradeLiteral": "'\\''", "answer": "'\\''",
        "changed": False, "gradeBefore": "'C'", "gradeAfter": "'\\''", "moves": [],
        "interest": {"key": "Milo Ferris", "role": "found"}, "size": 6, "search": "operator[]",
        "rule": {"libstdc++": "leaf-left", "libc++": "stops-at-name"}}),
    "a listing and a search": (['roster.find("Kwame Ito");'], "displayRoster();", {
        "form": "displayRoster", "answer": None, "compared": [], "rule":
        {"libstdc++": None, "libc++": None},
        "shows": "".join(f"{name}---->> {grade}\n" for name, grade in [
            ("Bea Okon", "A"), ("Dario Venn", "D"), ("Hanne Solberg", "A"), ("Kwame Ito", "B"),
            ("Milo Ferris", "C"), ("Tessa Quill", "B")]) + "\nThe class size is 6\n\n"}),
    # A search that finds no entry answers roster.end(), and the record says
    # so itself; one that finds its name does not.
    "a find of a name not there": (['roster.find("Kwame Ito");'], 'roster.find("kwame ito");', {
        "form": "find", "answer": "roster.end()", "answerIsEnd": True, "changed": False,
        "rule": {"libstdc++": "leaf-left", "libc++": "leaf-left"}}),
    "a lower bound past every name": ([], 'roster.lower_bound("Zed");', {
        "form": "lowerBound", "answer": "roster.end()", "answerIsEnd": True,
        "rule": {"libstdc++": "leaf-left", "libc++": "leaf-left"}}),
    # An iterator set to the end says so too, and one that finds an entry not.
    "an iterator set by a find of a name not there": (
        [], 'auto it = roster.find("kwame ito");', {
            "form": "iteratorSet", "answer": "roster.end()", "answerIsEnd": True,
            "search": "find", "rule": {"libstdc++": "leaf-left", "libc++": "leaf-left"}}),
    "an iterator stepped past the last entry": (
        ['auto it = roster.find("Tessa Quill");'], "++it;", {
            "form": "iteratorSet", "answer": "roster.end()", "answerIsEnd": True,
            "rule": {"libstdc++": None, "libc++": None}}),
    "a bound that finds an entry": ([], 'roster.upper_bound("Bea Okon");', {
        "form": "upperBound", "answer": '{"Dario Venn", \'D\'}', "answerIsEnd": False,
        "rule": {"libstdc++": "leaf-right", "libc++": "leaf-right"}}),
    # The iterator's ++ went up twice, from "Dario Venn" to "Hanne Solberg";
    # erase(it) removes that node, which leaves `it` invalid and `jt` on the
    # entry after it, one hop down along the tree before.
    "an erase by iterator": (['auto it = roster.find("Dario Venn");', "++it;"],
                             "auto jt = roster.erase(it);", {
        "form": "iteratorSet", "name": "Hanne Solberg", "answer": '{"Kwame Ito", \'B\'}',
        "refusal": None, "compared": [], "changed": True, "gradeBefore": "'A'",
        "gradeAfter": None, "walked": [{"hop": "down-right", "key": "Kwame Ito"}],
        "walkBack": False, "answerIsEnd": False, "walkUnchecked": "", "iterators": [{"name": "it", "key": None, "valid": False},
                                            {"name": "jt", "key": "Kwame Ito", "valid": True}],
        "interest": {"key": "Kwame Ito", "role": "heir"}, "size": 5, "search": None,
        "rule": {"libstdc++": None, "libc++": None}}),
    # An iterator set by a search makes the search of its member: the record
    # names that member, as for the member on its own.
    "an iterator set by find": ([], 'auto it = roster.find("Kwame Ito");', {
        "form": "iteratorSet", "name": "Kwame Ito", "answer": '{"Kwame Ito", \'B\'}',
        "changed": False, "movesLine": None, "search": "find",
        "compared": ["Milo Ferris", "Hanne Solberg", "Kwame Ito"],
        "rule": {"libstdc++": "leaf-left", "libc++": "leaf-left"}}),
    "an iterator set by upper_bound": (['auto it = roster.begin();'],
                                       'it = roster.upper_bound("Hanne Solberg");', {
        "form": "iteratorSet", "name": "Hanne Solberg", "answer": '{"Kwame Ito", \'B\'}',
        "changed": False, "search": "upper_bound",
        "rule": {"libstdc++": "leaf-right", "libc++": "leaf-right"}}),
    # A -- walks back, to the entry before: up, where the iterator's node
    # is its parent's right child.
    "an iterator stepped back": (['auto it = roster.find("Kwame Ito");'], "--it;", {
        "form": "iteratorSet", "answer": '{"Hanne Solberg", \'A\'}', "compared": [],
        "walked": [{"hop": "up", "key": "Hanne Solberg"}], "walkFrom": "Kwame Ito",
        "walkBack": True, "walkIterator": "it", "search": None,
        "rule": {"libstdc++": None, "libc++": None}}),
    "an iterator set from begin": ([], 'auto it = roster.begin();', {
        "form": "iteratorSet", "answer": '{"Bea Okon", \'A\'}', "compared": [],
        "search": None, "rule": {"libstdc++": None, "libc++": None}}),
}


@pytest.mark.parametrize("setup, line, fields", ROWS.values(), ids=ROWS.keys())
def test_each_record_is_what_map_explore_prints_and_the_real_map(explore, request, setup,
                                                                   line, fields):
    library = request.config.getoption("--library")
    lines = [*setup, line]
    records, result = records_of(explore, lines)
    assert len(records) == len(lines)
    record = records[-1]
    expected = dict(fields, rule=fields["rule"][library], line=line, library=library)
    got = {key: record[key] for key in expected}
    got["moves"] = [move["text"] for move in record["moves"]] if "moves" in fields else None
    expected.setdefault("moves", None)
    assert got == expected

    # Every line's record holds what map-explore prints for it, to standard
    # output and, for a refused line, to standard error.
    plain = run_lines(explore, [], lines)
    eol = explore.eol.decode()
    assert plain.stdout.decode() == "".join(map(printed, records)).replace("\n", eol)
    refused = [f"map-explore: line {number}: {record['refusal']}{eol}"
               for number, record in enumerate(records, 1) if record["refusal"] is not None]
    assert plain.stderr.decode() == "".join(refused)
    assert result.returncode == plain.returncode == (1 if refused else 0)

    # Each record's tree after is the real map: the listing that the map's
    # own walk prints next holds its names, in order, with their grades.
    checked = records_of(explore, [part for one in lines for part in (one, "displayRoster();")])[0]
    for number, (record, listing) in enumerate(zip(checked[::2], checked[1::2])):
        assert record == records[number]
        assert in_order(record["after"]) == listed(listing["shows"])

    # The search compared the names that its rule walks down the tree it searched.
    for record in records:
        if record["rule"] is not None:
            searched = record["before"] or record["after"]
            assert record["compared"] in ways(searched, record["name"], record["rule"])
        # Each comparison's order is how std::string orders the two names:
        # byte by byte, the shorter first where one begins the other.
        name = (record.get("name") or "").encode()
        assert record["comparedOrder"] == [
            (name > key.encode()) - (name < key.encode()) for key in record["compared"]]


def test_a_byte_order_mark_before_the_first_line_is_dropped(explore):
    lines = ["\ufeffroster.size();", 'roster.find("Bea Okon");']
    records, result = records_of(explore, lines)
    assert [(record["line"], record["answer"]) for record in records] == [
        ("roster.size();", "6"), ('roster.find("Bea Okon");', '{"Bea Okon", \'A\'}')]
    assert result.returncode == 0
    with_mark = run_lines(explore, ["--cpp"], lines)
    without = run_lines(explore, ["--cpp"], [lines[0][1:], lines[1]])
    assert (with_mark.returncode, with_mark.stdout) == (0, without.stdout)
