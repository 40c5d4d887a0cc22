"""The record of each statement that map-explore's module hands the page
(statementRecordJson), read under Node.js as the page reads it: every field
there, the names raw with every space, the grades as C++ writes them, the
refusal's words and byte, the node of interest, and the moves with their
sentences and the trees they kept."""

import json
import subprocess
from pathlib import Path

import pytest

RUNNER = Path(__file__).with_name("record_wasm.js")
FIELDS = {"form", "line", "name", "nameLiteral", "grade", "gradeLiteral", "shows", "answer",
          "answerIsEnd", "thrown", "refusal", "refusalAt", "compared", "comparedOrder", "rule",
          "search", "library", "changed", "gradeBefore", "gradeAfter", "before", "moves",
          "unchecked", "movesLine", "after", "interest", "size", "height", "walked",
          "walkUnchecked", "walkFrom", "walkIterator", "walkBack", "walkedEntries", "treeEdges",
          "iterators"}
# Each move's tree is the page's (web/page/record-trees.js), made from its changes.
MOVE_FIELDS = {"move", "at", "text", "parent", "side", "color", "by", "case", "names", "says",
               "changes", "tree"}


@pytest.fixture(scope="module")
def records(request):
    """Runs the lines through the module and gives the records, the start's first."""
    module = request.config.getoption("--explore")
    emulator = request.config.getoption("--emulator")
    assert module and emulator, "run with --explore=map-explore.js and --emulator=node"

    def run(lines):
        done = subprocess.run([emulator[0], str(RUNNER), module], input="".join(
            f"{line}\n" for line in lines).encode(), capture_output=True, timeout=60, check=True)
        return [json.loads(line) for line in done.stdout.decode().splitlines()]
    return run


def nodes(tree):
    """Each node of a tree, from the root down."""
    found = []
    stack = [tree["root"]]
    while stack:
        node = stack.pop()
        if node is not None:
            found.append(node)
            stack.extend([node["left"], node["right"]])
    return found


def node_named(tree, key):
    return next((node for node in nodes(tree) if node["key"] == key), None)


def test_every_record_has_every_field_and_the_start_comes_first(records):
    got = records(['roster.size();', 'roster["Ann"];', 'roster.fnd("A");', ''])
    assert [record["form"] for record in got] == ["start", "size", "subscript", "notUnderstood",
                                                    "blank"]
    for record in got:
        assert set(record) == FIELDS
        for move in record["moves"]:
            assert set(move) == MOVE_FIELDS
        for node in nodes(record["after"]):
            assert set(node) == {"key", "grade", "gradeLiteral", "color", "left", "right"}
    # The page's library is libc++: its subscript stops at the name's node.
    assert [record["rule"] for record in got] == [None, None, "stops-at-name", None, None]
    assert [record["search"] for record in got] == [None, None, "operator[]", None, None]
    assert [record["movesLine"] for record in got] == [
        None, None, 'moves: attach "Ann" left of "Bea Okon"', None, None]
    assert {record["library"] for record in got} == {"libc++"}
    start = got[0]
    assert (start["line"], start["answer"], start["refusal"], start["interest"]) == (
        "", None, None, None)
    assert (start["size"], start["height"], len(nodes(start["after"]))) == (6, 4, 6)


def test_a_name_keeps_its_two_spaces_and_a_quote_grade_is_written_as_cpp_does(records):
    record = records(['roster["Mary  Jo Lee"] = \'\\\'\';'])[1]
    assert (record["name"], record["nameLiteral"]) == ("Mary  Jo Lee", '"Mary  Jo Lee"')
    assert (record["grade"], record["gradeLiteral"], record["answer"]) == ("'", "'\\''", "'\\''")
    assert record["interest"] == {"key": "Mary  Jo Lee", "role": "inserted"}
    node = node_named(record["after"], "Mary  Jo Lee")
    assert (node["grade"], node["gradeLiteral"]) == ("'", "'\\''")
    assert node_named(record["after"], "Mary Jo Lee") is None
    assert record["moves"][0]["text"] == 'attach "Mary  Jo Lee" right of "Kwame Ito"'
    assert "Mary  Jo Lee" in record["moves"][0]["says"]


def test_the_subscripts_default_grade_is_the_nul_literal(records):
    record = records(['roster["Ann"];'])[1]
    assert (record["grade"], record["gradeLiteral"], record["answer"]) == (None, None, "'\\0'")
    node = node_named(record["after"], "Ann")
    assert (node["grade"], node["gradeLiteral"]) == ("\0", "'\\0'")


def test_a_refused_line_gives_its_line_of_standard_error_and_the_byte_it_points_at(records):
    full = [f'roster["Zz {number:02}"];' for number in range(94)]
    got = records(['roster.fnd("Bea Okon");', *full, 'roster.emplace("Zed", \'A\');'])
    refused = got[1]
    assert (refused["refusal"], refused["refusalAt"]) == (
        "`roster.fnd(\"Bea Okon\");`: `fnd` is not a member that map-explore knows; did you "
        "mean `find`?", 7)
    assert (refused["compared"], refused["moves"], refused["name"]) == ([], [], None)
    assert len(nodes(refused["after"])) == 6
    full_roster = got[-1]
    assert (full_roster["refusal"], full_roster["refusalAt"]) == (
        "the roster is full (100 entries); nothing was inserted", None)
    assert (full_roster["nameLiteral"], full_roster["gradeLiteral"]) == ('"Zed"', "'A'")
    assert (full_roster["compared"], full_roster["before"], full_roster["size"]) == ([], None, 100)


def test_an_erase_gives_the_heir_and_each_move_its_own_sentence_and_tree(records):
    record = records(['roster.erase("Hanne Solberg");'])[1]
    assert record["answer"] == "1"
    assert record["interest"] == {"key": "Kwame Ito", "role": "heir"}
    assert len(nodes(record["before"])) == 6
    moves = record["moves"]
    assert moves[0]["move"] == "replace" and moves[0]["by"] == "Kwame Ito"
    says = [move["says"] for move in moves]
    assert all(says) and len(set(says)) == len(says)
    assert not any(" or " in sentence for sentence in says)
    # Each move's tree differs from the one before it, and the last is the map's own.
    trees = [record["before"], *(move["tree"] for move in moves)]
    assert all(one != other for one, other in zip(trees, trees[1:]))
    assert trees[-1] == record["after"]
    assert record["unchecked"] == ""
    assert (record["size"], record["height"]) == (5, 3)


def test_a_search_names_the_node_it_found_or_the_last_it_compared(records):
    got = records(['roster.find("Bea Okon");', 'roster.lower_bound("L");', 'roster.clear();'])
    assert got[1]["interest"] == {"key": "Bea Okon", "role": "found"}
    assert got[1]["compared"] == ["Milo Ferris", "Hanne Solberg", "Bea Okon"]
    assert got[2]["interest"] == {"key": got[2]["compared"][-1], "role": "compared"}
    assert got[2]["answer"] == '{"Milo Ferris", \'C\'}'
    assert (got[3]["answer"], got[3]["interest"], got[3]["after"]) == (None, None, {"root": None})
    assert (got[3]["size"], got[3]["height"]) == (0, 0)


def test_the_record_carries_each_hop_of_the_walk_along_the_tree_and_each_iterator(records):
    got = records(['auto it = roster.find("Kwame Ito");', "++it;", "auto jt = it;",
                   'roster.erase("Milo Ferris");', "displayRoster();"])
    found, stepped, copied, erased, listed = got[1:]
    assert found["walked"] == []
    assert (found["walkFrom"], found["walkIterator"]) == (None, None)
    # The walk starts where the iterator was, and names the iterator it moved.
    assert (stepped["walkFrom"], stepped["walkIterator"]) == ("Kwame Ito", "it")
    assert found["iterators"] == [{"name": "it", "key": "Kwame Ito", "valid": True}]
    assert stepped["answer"] == '{"Milo Ferris", \'C\'}'
    assert stepped["walked"] == [{"hop": "up", "key": "Hanne Solberg"},
                                 {"hop": "up", "key": "Milo Ferris"}]
    # Each hop goes along an edge of the tree that the iterator moved on.
    tree = stepped["after"]
    at = node_named(tree, "Kwame Ito")
    for hop in stepped["walked"]:
        parent = next(node for node in nodes(tree) if at in (node["left"], node["right"]))
        assert hop == {"hop": "up", "key": parent["key"]}
        at = parent
    assert copied["iterators"] == [{"name": "it", "key": "Milo Ferris", "valid": True},
                                   {"name": "jt", "key": "Milo Ferris", "valid": True}]
    # The erase of their node leaves both pointing nowhere, and says so.
    assert erased["iterators"] == [{"name": "it", "key": None, "valid": False},
                                   {"name": "jt", "key": None, "valid": False}]
    # The listing's walk: down each edge of the tree once and up once, then
    # up from the root to roster.end().
    edges = len(nodes(listed["after"])) - 1
    assert len([hop for hop in listed["walked"] if hop["key"] is not None]) == 2 * edges
    assert listed["walked"][-1] == {"hop": "up", "key": None}
    assert (listed["walkedEntries"], listed["treeEdges"]) == (len(nodes(listed["after"])), edges)
    assert (listed["walkFrom"], listed["walkIterator"]) == (listed["after"]["root"]["key"], None)
