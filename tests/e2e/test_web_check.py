"""Check yourself: rounds of questions about a real map, in real browsers.
Every question's setup tree is checked against the tree that map-explore's
own module builds for the setup (libc++, in a fresh run of its own in the
page) and against libstdc++'s, from a native replay of the same statements
(tests/explore_replay.cpp, built here with the host's compiler); each true
answer against what the module and the native program answer; and the
verdicts of the true choice and of a false one."""

import json
import re
import subprocess
import time

import pytest

from browsers import PATIENCE, Page, QuietHandler, console_written, first_visit
from replay import build_replay
from test_web_access import DESKTOP, PHONE, axe_violations, device, tap, tap_at  # noqa: F401

KINDS = {"value", "order", "path", "attach", "root", "size", "next"}
# Whose choices are names, each tapped on its node too.
NAMED_KINDS = {"root", "next"}
END = "roster.end()"
# Asked on the tree before the setup: what the setup did is the question.
SETUP_KINDS = {"value", "order", "size"}
SEEDS = [3, 1234, 987654]
LITERALS = {"\0": "'\\0'"}


@pytest.fixture(scope="session")
def native_replay(request, tmp_path_factory):
    """Runs statements natively on libstdc++'s map as map-explore does:
    gives, for the start and after each statement, (answer lines, tree lines)."""
    program = build_replay(request, tmp_path_factory.mktemp("replay"), ["c++", "g++"])

    def replay(statements):
        out = subprocess.run([program], input="".join(f"{s}\n" for s in statements).encode(),
                             capture_output=True, check=True, timeout=30).stdout.decode()
        steps = []
        answer = []
        for line in out.split("\n")[:-1]:
            if line == "--":
                trees = [row for row in answer if " | " in row]
                steps.append(([row for row in answer if " | " not in row], sorted(trees)))
                answer = []
            else:
                answer.append(line)
        return steps
    return replay


def open_round(driver, url, seed):
    driver.get("about:blank")
    driver.get(f"{url}#check={seed}")
    wait_for_question(driver, 1)


def wait_for_question(driver, number):
    deadline = time.monotonic() + PATIENCE
    while time.monotonic() < deadline:
        shown = driver.execute_script(
            "const round = document.getElementById('check-round');"
            "return round && !round.hidden && document.getElementById('check-number').textContent;")
        if shown and shown.startswith(f"Question {number} of "):
            return
        time.sleep(0.05)
    status = driver.execute_script("return document.getElementById('check-status').textContent;")
    raise AssertionError(f"question {number} not shown: {status}")


def question(driver):
    """The question shown: its data, its choices and the tree drawn (its
    nodes in key order: a tree drawn after another keeps the nodes they
    share, and adds the others after them)."""
    shown = driver.execute_script(
        "const q = document.getElementById('check-question');"
        "return {kind: q.dataset.kind, setup: q.dataset.setup, statement: q.dataset.statement,"
        " verdict: q.dataset.verdict || null, truth: q.dataset.truth ?? null,"
        " chosen: q.dataset.chosen ?? null,"
        " marked: Array.from(document.querySelectorAll('#check-choices button.chosen'),"
        "   (b) => b.dataset.answer),"
        " choices: Array.from(document.querySelectorAll('#check-choices button'),"
        "   (b) => b.dataset.answer),"
        " tree: Array.from(document.querySelectorAll('#check-tree svg g.node'), (g) => ["
        "   g.dataset.key, g.dataset.grade, g.dataset.color, g.dataset.parent, g.dataset.side]),"
        " numbered: document.querySelectorAll('#check-tree g.node[data-compared]').length,"
        " places: Array.from(document.querySelectorAll('#check-tree g.place'),"
        "   (g) => g.dataset.answer),"
        " named: Array.from(document.querySelectorAll('#check-tree g.node[data-answer]'),"
        "   (g) => [g.dataset.key, g.dataset.answer]),"
        " tagged: Array.from(document.querySelectorAll('#check-tree g.node[data-iterators~=\"it\"]'),"
        "   (g) => g.dataset.key),"
        " said: [document.getElementById('check-tree-caption').textContent,"
        "   document.getElementById('check-status').textContent,"
        "   document.getElementById('check-said').textContent]};")
    for drawn_in_any_order in ("tree", "named", "tagged"):
        shown[drawn_in_any_order].sort()
    return shown


def tree_lines(nodes):
    """Nodes as [key, grade, colour, parent, side], as the trees file writes them."""
    return sorted(f"{key} | {LITERALS.get(grade, repr(grade))} | {color} | {parent} | {side}"
                  .replace("|  |", "| |") for key, grade, color, parent, side in nodes)


def json_tree_lines(tree):
    nodes = []

    def visit(node, parent, side):
        if node is not None:
            nodes.append([node["key"], node["grade"], node["color"], parent, side])
            visit(node["left"], node["key"], "left")
            visit(node["right"], node["key"], "right")
    visit(tree["root"], "", "root")
    return tree_lines(nodes)


def module_replay(driver, statements):
    """The statements typed into a fresh run of the page's own map-explore
    module (explore-run.js), apart from the round: its tree at the start and
    its answer to each, { tree, out, compared, moves }, from the program's
    record of it."""
    found = driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "import(new URL('explore-run.js', document.baseURI).href).then(async (run) => {"
        "  const program = await run.startExplorer({terminal: {write() {}}}, () => {});"
        "  const answers = [];"
        "  for (const line of arguments[0]) {"
        "    const { out, record } = await program.run(line);"
        "    answers.push({ out, tree: record.after, compared: record.compared, moves: record });"
        "  }"
        "  await program.run('quit');"
        "  done(JSON.stringify({start: program.record.after, answers}));"
        "}).catch((error) => done(JSON.stringify({error: String(error)})));", statements)
    found = json.loads(found)
    assert "error" not in found, found
    return found


def printed(lines):
    return "\n".join(line for line in lines
                     if not re.match(r"(compared with |moves: |moves not shown: )", line))


def listed(lines):
    return "\n".join(found[1] for found in (re.match(r"(.*)---->> .$", line) for line in lines)
                     if found)


def parents(lines):
    """key -> parent's key ('' for the root), from tree lines."""
    return {line.split(" | ")[0]: "" if line.endswith(" | | root") else line.split(" | ")[3]
            for line in lines}


def attach_of(moves):
    attach = next(move for move in moves["moves"] if move["move"] == "attach")
    return f"{attach['side']} of {attach['parent']}"


def reached(record):
    """Where the record says the learner's iterator `it` points after it."""
    it = next(found for found in record["iterators"] if found["name"] == "it")
    return END if it["key"] is None else it["key"]


def hops_shown(driver):
    """Each step of the player after an answer, from its first, as
    [its label, the node tagged with `it` (None where it is on none)]."""
    return driver.execute_script(
        "const back = document.getElementById('check-move-back');"
        "const forward = document.getElementById('check-move-forward');"
        "while (!back.disabled) back.click();"
        "const seen = [];"
        "for (;;) {"
        "  const g = Array.from(document.querySelectorAll('#check-tree g.node'))"
        "    .find((n) => (n.dataset.iterators || '').split(' ').includes('it'));"
        "  seen.push([document.getElementById('check-move-step').textContent,"
        "             g ? g.dataset.key : null]);"
        "  if (forward.disabled) break;"
        "  forward.click();"
        "}"
        "return seen;")


def choose(driver, answer):
    driver.execute_script(
        "Array.from(document.querySelectorAll('#check-choices button'))"
        "  .find((b) => b.dataset.answer === arguments[0]).click();", answer)
    return question(driver)


def go_on(driver, number):
    driver.execute_script("document.getElementById('check-next').click();")
    if number <= 10:
        wait_for_question(driver, number)


@pytest.mark.parametrize("seed", SEEDS)
def test_each_question_is_the_real_map_and_the_program_grades_it(page, page_url, native_replay,
                                                                 seed):
    driver = page.driver
    open_round(driver, page_url, seed)
    kinds = []
    for number in range(1, 11):
        shown = question(driver)
        kinds.append(shown["kind"])
        setup = shown["setup"].split("\n") if shown["setup"] else []
        statements = setup + [shown["statement"]]
        module = module_replay(driver, statements)
        native = native_replay(statements)
        trees = [json_tree_lines(module["start"])] + [json_tree_lines(answer["tree"])
                                                       for answer in module["answers"]]
        where = f"round {seed}, question {number}: {shown['kind']} {shown['statement']}"
        # The tree drawn with the question is the module's (libc++), before
        # the setup where the question is about what the setup did, else
        # after it; and libstdc++ builds the same trees, step for step.
        drawn = trees[0] if shown["kind"] in SETUP_KINDS else trees[len(setup)]
        assert tree_lines(shown["tree"]) == drawn, where
        assert [tree for _, tree in native] == trees, where
        answer = module["answers"][-1]
        native_answer = native[-1][0]
        truth = {"value": printed(answer["out"]), "size": printed(answer["out"]),
                 "order": listed(answer["out"]), "path": "\n".join(answer["compared"]),
                 "root": answer["tree"]["root"]["key"],
                 "attach": attach_of(answer["moves"]) if shown["kind"] == "attach" else None,
                 "next": reached(answer["moves"]) if shown["kind"] == "next" else None}
        # Nothing on the screen gives the truth away before the answer: no
        # caption, status or live region counts the entries, none names
        # the truth, and no search is numbered on the tree.
        assert not any(re.search(r"\d+ entr(y|ies)", text) for text in shown["said"]), where
        assert truth[shown["kind"]] not in shown["said"][:2], where
        assert shown["numbered"] == 0, where
        if shown["kind"] in ("size", "order") and trees[-1] != trees[0]:
            assert tree_lines(shown["tree"]) != trees[-1], where
        # Where a name attaches, each choice is an empty place drawn on the
        # tree; where the choices are names, each is its node there too.
        if shown["kind"] == "attach":
            assert sorted(shown["places"]) == sorted(shown["choices"]), where
        # (A name not yet in the map, or roster.end(), is a button alone.)
        keys = {node[0] for node in shown["tree"]}
        named = [choice for choice in shown["choices"] if choice in keys]
        assert sorted(shown["named"]) == (sorted([key, key] for key in named)
                                          if shown["kind"] in NAMED_KINDS else []), where
        # Where ++it goes: the iterator tagged where the setup left it, the
        # node that the record's walk starts from.
        if shown["kind"] == "next":
            assert shown["tagged"] == [answer["moves"]["walkFrom"]], where
        # The choices: the truth once, and only answers that differ from it.
        assert len(set(shown["choices"])) == len(shown["choices"]) >= 2, where
        assert shown["verdict"] is None and shown["truth"] is None and shown["chosen"] is None
        wrong = [choice for choice in shown["choices"] if choice != truth[shown["kind"]]]
        assert len(wrong) == len(shown["choices"]) - 1, where
        # The true choice, and in every other question a false one.
        picked = truth[shown["kind"]] if number % 2 else wrong[0]
        graded = choose(driver, picked)
        assert graded["truth"] == truth[shown["kind"]], where
        assert graded["verdict"] == ("right" if number % 2 else "wrong"), where
        assert graded["chosen"] == picked and graded["marked"] == [picked], where
        # Natively too: the same answer, the same listing, the same root; a
        # way down the libstdc++ tree to the name; the same attach.
        if shown["kind"] in ("size", "order", "value"):
            expected = listed(native_answer) if shown["kind"] == "order" else printed(native_answer)
            assert graded["truth"] == expected, where
        elif shown["kind"] == "path":
            way = graded["truth"].split("\n")
            up = parents(native[-1][1])
            assert up[way[0]] == "" and way[-1] in shown["statement"], where
            assert all(up[below] == above for above, below in zip(way, way[1:])), where
        elif shown["kind"] == "root":
            assert f"{graded['truth']} | " in next(line for line in native[-1][1]
                                                  if line.endswith("| root")), where
        elif shown["kind"] == "next":
            # libstdc++'s iterator reaches the same entry; the learner sees
            # the hops the record gives, one step of the player each, the
            # iterator's tag on the node each reaches.
            assert native_answer[0] == answer["moves"]["answer"], where
            assert native_answer[0].startswith(
                END if graded["truth"] == END else f'{{"{graded["truth"]}", '), where
            walk = answer["moves"]["walked"]
            assert walk and (walk[-1]["key"] or END) == graded["truth"], where
            steps = hops_shown(driver)
            assert [label for label, _ in steps[:-1]] == [
                f"Hop {i} of {len(walk)}" for i in range(1, len(walk) + 1)], (where, steps)
            assert [key for _, key in steps[:-1]] == [hop["key"] for hop in walk], (where, steps)
            assert steps[-1] == [f"The answer: {answer['moves']['answer']}",
                                 walk[-1]["key"]], (where, steps)
        elif shown["kind"] == "attach":
            moves = next(line for line in native_answer if line.startswith("moves: "))
            side, parent = re.match(r'moves: attach "(?:[^"\\]|\\.)*" (left|right) of '
                                    r'"((?:[^"\\]|\\.)*)"', moves).groups()
            parent = re.sub(r"\\(.)", r"\1", parent)
            assert graded["truth"] == f"{side} of {parent}", where
        # After the answer: the tree after the statement, its compared names
        # numbered where they are a way down it from its root, and the rule.
        after = question(driver)["tree"]
        assert tree_lines(after) == trees[-1], where
        marked = driver.execute_script(
            "return Array.from(document.querySelectorAll('#check-tree g.node[data-compared]'),"
            " (g) => [Number(g.dataset.compared), g.dataset.key]).sort((a, b) => a[0] - b[0])"
            ".map((m) => m[1]);")
        above = {fields[0]: fields[3] for fields in
                 (line.replace("| |", "|  |").split(" | ") for line in trees[-1])}
        met = answer["compared"]
        down = all(above.get(name) == (met[i - 1] if i else "") for i, name in enumerate(met))
        assert marked == (met if down else []), where
        # Asked on the map before the setup, the answer plays the setup and
        # the statement on it, their moves one after another.
        played = module["answers"] if shown["kind"] in SETUP_KINDS else [answer]
        steps = driver.execute_script("return document.querySelectorAll('#check-moves li').length;")
        assert steps == sum(len(step["moves"].get("moves", [])) for step in played), where
        feedback = driver.find_element(page.by.ID, "check-feedback").text
        assert feedback.startswith("Right." if number % 2 else "Wrong: you answered"), where
        go_on(driver, number + 1)
    assert set(kinds) == KINDS, kinds
    score = driver.find_element(page.by.ID, "check-score").text
    assert score.startswith(f"Round {seed}: 5 of 10 right. Missed: "), score


def whole_round(driver):
    """Every question of the round shown, answered with its first choice."""
    seen = []
    for number in range(1, 11):
        shown = question(driver)
        graded = choose(driver, shown["choices"][0])
        seen.append({**shown, "truth": graded["truth"]})
        go_on(driver, number + 1)
    return seen


def test_a_link_to_a_seed_gives_the_same_round_twice(page, page_url):
    driver = page.driver
    open_round(driver, page_url, 4242)
    assert "4242" in driver.find_element(page.by.ID, "check-seed").text
    first = whole_round(driver)
    open_round(driver, page_url, 4242)
    assert whole_round(driver) == first
    open_round(driver, page_url, 4243)
    assert question(driver) != first[0] or whole_round(driver) != first
    # Another round gets a seed of its own, put into the page's address
    # with the kinds it leans toward, as its link says.
    driver.execute_script("document.getElementById('check-again').click();")
    wait_for_question(driver, 1)
    seed = re.search(r"Round (\d+)", driver.find_element(page.by.ID, "check-seed").text)[1]
    link = driver.find_element(page.by.CSS_SELECTOR, "#check-seed a").text
    assert link.startswith(f"#check={seed}")
    assert driver.execute_script("return location.hash;") == link


def focused(driver):
    return driver.execute_script(
        "const e = document.activeElement; return e.closest('#check-choices') ? 'choice' :"
        " (e.id || e.tagName);")


def test_a_round_by_keyboard_alone_and_its_score_is_kept(page):
    driver = page.driver
    page.wait_for_status("pause 1 of")
    # From the section before, closed (a session kept by another test opens it).
    driver.execute_script("localStorage.clear(); document.getElementById('explore').open = false;"
                          "document.querySelector('#explore summary').focus();")
    driver.switch_to.active_element.send_keys(page.keys.TAB)
    assert driver.execute_script("return document.activeElement.parentElement.id;") == "check"
    driver.switch_to.active_element.send_keys(page.keys.ENTER)
    wait_for_question(driver, 1)
    for _ in range(6):
        if focused(driver) == "choice":
            break
        driver.switch_to.active_element.send_keys(page.keys.TAB)
    assert focused(driver) == "choice"
    region = driver.find_element(page.by.ID, "check-said")
    assert region.get_attribute("aria-live") == "polite"
    assert region.get_attribute("aria-atomic") == "true"

    def said():
        return driver.execute_script(
            "return Array.from(document.querySelectorAll('#check-said p'), (p) => p.textContent)"
            ".join('\\n');")
    for number in range(1, 11):
        shown = question(driver)
        # The question, the choices and, after the answer, the verdict, in words.
        assert shown["statement"] in said() and "The choices: " in said()
        driver.switch_to.active_element.send_keys(page.keys.ENTER)
        graded = question(driver)
        assert graded["verdict"] in ("right", "wrong")
        assert (graded["verdict"] == "right") == (graded["truth"] == shown["choices"][0])
        assert said().startswith("Right." if graded["verdict"] == "right" else "Wrong:")
        # With the tree after the statement, as its caption tells it: its
        # text as written, since a name may hold two spaces in a row, which
        # the rendered text would show as one.
        caption = driver.execute_script(
            "return document.getElementById('check-tree-caption').textContent;")
        assert caption in said()
        assert focused(driver) == "check-next"
        driver.switch_to.active_element.send_keys(page.keys.ENTER)
        if number < 10:
            wait_for_question(driver, number + 1)
            assert focused(driver) == "choice"
    assert focused(driver) == "check-score"
    score = driver.find_element(page.by.ID, "check-score").text
    assert re.match(r"Round \d+: \d+ of 10 right\.", score), score
    kept = json.loads(driver.execute_script(
        "return localStorage.getItem('map-lesson-check-scores');"))
    assert len(kept) == 1 and f"Round {kept[0]['seed']}: {kept[0]['right']} of 10" in score
    assert said() == score


def in_view(driver, selectors):
    """Whether each element is wholly in the window's height; else where they are."""
    places = driver.execute_script(
        "return arguments[0].map((selector) => { const r = document.querySelector(selector)"
        " .getBoundingClientRect(); return [selector, r.top, r.bottom]; })"
        ".concat([['window', 0, window.innerHeight]]);", selectors)
    # A fraction of a pixel off is the rounding of a scroll to a device pixel.
    return all(-1 <= top and bottom <= places[-1][2] + 1 for _, top, bottom in places) or places


def drawn(driver, what, key, by="key"):
    """The drawn node or place of a key (or of an answer), scrolled to."""
    return driver.execute_script(
        "const g = Array.from(document.querySelectorAll(`#check-tree ${arguments[0]}`))"
        "  .find((n) => n.dataset[arguments[2]] === arguments[1]);"
        "g.scrollIntoView({block: 'nearest', inline: 'center'}); return g;", what, key, by)


def gap_between_places(driver):
    """The middle of the narrowest gap between two places to tap drawn side
    by side (in the window), as [x, y], or None."""
    return driver.execute_script(
        "const places = Array.from(document.querySelectorAll('#check-tree [data-answer]'),"
        "  (g) => g.getBoundingClientRect());"
        "let best = null;"
        "for (const a of places) for (const b of places) {"
        "  const gap = b.left - a.right;"
        "  const x = a.right + gap / 2, y = a.top + a.height / 2;"
        "  if (Math.abs(a.top - b.top) < 1 && gap > 2 && (best === null || gap < best.gap)"
        "      && x >= 0 && x < innerWidth && y >= 0 && y < innerHeight)"
        "    best = {gap, x, y};"
        "}"
        "return best && document.elementFromPoint(best.x, best.y).closest('[data-answer]') === null"
        "  ? [best.x, best.y] : null;")


def test_a_round_on_a_phone_by_taps_on_the_tree_and_the_choices(browser, page_url, device):
    device(PHONE)
    page = Page(browser)
    driver = browser
    open_round(driver, page_url, 77)
    # Come by a link, the learner is brought to the first question (once the
    # lesson above has started, nothing moves it).
    page.wait_for_status("pause 1 of")
    driver.execute_script("document.getElementById('check-question').scrollIntoView();")
    kinds = set()
    gaps = 0
    for number in range(1, 11):
        shown = question(driver)
        kinds.add(shown["kind"])
        where = f"question {number}: {shown['kind']}"
        view = in_view(driver, ["#check-question", "#check-tree .tree-scroll", "#check-choices"])
        assert view is True, (where, view)
        assert driver.execute_script(
            "return document.documentElement.scrollWidth <= window.innerWidth;"), where
        setup = shown["setup"].split("\n") if shown["setup"] else []
        answer = module_replay(driver, setup + [shown["statement"]])["answers"][-1]
        # Each place to tap, on the tree and among the choices, is at least a
        # finger's width each way, whatever the kind.
        sizes = driver.execute_script(
            "return Array.from(document.querySelectorAll("
            "  '#check-tree [data-answer], #check-choices button'),"
            " (g) => { const r = g.getBoundingClientRect();"
            "   return [g.dataset.answer, r.width, r.height]; });")
        assert sizes and all(w >= 44 and h >= 44 for _, w, h in sizes), (where, sizes)
        on_tree = driver.execute_script(
            "return document.querySelectorAll('#check-tree [data-answer]').length;")
        assert (on_tree > 0) == (shown["kind"] in NAMED_KINDS | {"attach"}), where
        # A tap in the gap between two of them side by side, which the
        # browser would move onto the nearer, chooses nothing.
        gap = gap_between_places(driver)
        if gap:
            gaps += 1
            tap_at(page, *gap)
            unchosen = question(driver)
            assert unchosen["verdict"] is None and unchosen["chosen"] is None, (where, gap)
        if shown["kind"] == "attach":
            # A tap on the node that the name attaches to chooses nothing;
            # one on an empty place chooses what it stands for: the truth
            # in every other question, else another place.
            true_place = attach_of(answer["moves"])
            parent = next(move["parent"] for move in answer["moves"]["moves"]
                          if move["move"] == "attach")
            tap(page, None, drawn(driver, "g.node", parent))
            assert question(driver)["verdict"] is None, where
            picked = true_place if number % 2 else next(place for place in shown["places"]
                                                        if place != true_place)
            tap(page, None, drawn(driver, "g.place", picked, "answer"))
        elif shown["kind"] == "root":
            # The root's name is itself a choice: tapped, it is chosen.
            picked = answer["tree"]["root"]["key"]
            tap(page, None, drawn(driver, "g.node", picked))
        elif shown["kind"] == "next":
            # A name that ++it can reach, tapped on its node, is chosen: the
            # true one in every other question, else another.
            true_next = reached(answer["moves"])
            names = [choice for choice in shown["choices"] if choice != END]
            picked = (true_next if number % 2 and true_next != END
                      else next((name for name in names if name != true_next), true_next))
            tap(page, None, drawn(driver, "g.node", picked))
        else:
            picked = shown["choices"][0]
            tap(page, None, driver.find_elements(page.by.CSS_SELECTOR, "#check-choices button")[0])
        graded = question(driver)
        assert graded["chosen"] == picked and graded["marked"] == [picked], where
        assert graded["verdict"] == ("right" if picked == graded["truth"] else "wrong"), where
        # Answered, so are the section's other places to tap shown: the
        # player's, Next, the round's link and the section's summary.
        sizes = driver.execute_script(
            "return Array.from(document.querySelectorAll("
            "  '#check button, #check select, #check a, #check summary'),"
            " (e) => { const r = e.getBoundingClientRect();"
            "   return [e.id || e.textContent, r.width, r.height]; })"
            ".filter(([, w, h]) => w * h > 0);")
        assert any(name == "check-move-speed" for name, _, _ in sizes), (where, sizes)
        assert all(w >= 44 and h >= 44 for _, w, h in sizes), (where, sizes)
        tap(page, "check-next")
        if number < 10:
            wait_for_question(driver, number + 1)
            assert in_view(driver, ["#check-question"]) is True, where
    assert {"attach", "root", "next"} <= kinds and gaps > 0
    assert_score_in_view(driver)


def assert_score_in_view(driver):
    """The round's end: the score, what was missed and what to do next in
    the window, and the score focused."""
    end = ["#check-score", "#check-again"]
    if driver.execute_script("return !document.getElementById('check-practise').hidden;"):
        end.append("#check-practise")
    assert in_view(driver, end) is True
    assert focused(driver) == "check-score"


def test_a_short_round_in_each_engine(any_page, page_url):
    driver = any_page.driver
    driver.get(f"{page_url}#check=55")
    wait_for_question(driver, 1)
    for number in range(1, 4):
        shown = question(driver)
        assert shown["kind"] in KINDS and len(shown["choices"]) >= 2
        graded = choose(driver, shown["choices"][-1])
        assert graded["verdict"] == ("right" if graded["truth"] == shown["choices"][-1]
                                     else "wrong")
        assert graded["truth"] in shown["choices"]
        go_on(driver, number + 1)


@pytest.mark.parametrize("metrics", [DESKTOP, PHONE], ids=["1280x800", "phone 360x800"])
def test_axe_finds_nothing_in_a_question_after_an_answer_and_at_the_end(
        browser, page_url, device, metrics, request):
    device(metrics)
    page = Page(browser)
    open_round(browser, page_url, 9)
    assert axe_violations(page, request) == []
    choose(browser, question(browser)["choices"][0])
    assert axe_violations(page, request) == []
    for number in range(2, 12):
        go_on(browser, number)
        if number <= 10:
            choose(browser, question(browser)["choices"][0])
    assert_score_in_view(browser)
    assert axe_violations(page, request) == []


def test_a_module_that_cannot_be_loaded_is_said_plainly_and_a_reopening_tries_again(
        browser, page_url):
    first_visit(browser, page_url)
    QuietHandler.missing.add("/explore/map-explore.wasm")
    browser.execute_cdp_cmd("Network.enable", {})
    browser.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
    page = Page(browser)
    status = lambda: browser.find_element(page.by.ID, "check-status").text  # noqa: E731
    try:
        browser.get("about:blank")
        browser.get(f"{page_url}#check=5")
        deadline = time.monotonic() + PATIENCE
        while "could not" not in status() and time.monotonic() < deadline:
            time.sleep(0.05)
        assert status() == ("The round could not be prepared: the server did not send "
                            "explore/map-explore.wasm (HTTP 404). Open the section again to retry.")
        assert not browser.find_element(page.by.ID, "check-round").is_displayed()
    finally:
        QuietHandler.missing.clear()
        browser.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": False})
    browser.execute_script("const check = document.getElementById('check');"
                           "check.open = false; setTimeout(() => { check.open = true; }, 50);")
    wait_for_question(browser, 1)
    assert "Round 5." in browser.find_element(page.by.ID, "check-seed").text
    browser.get_log("browser")


def test_practise_what_was_missed_and_a_teachers_link_stays_the_same(page, page_url):
    driver = page.driver
    driver.get(page_url)
    driver.execute_script("localStorage.clear();")
    open_round(driver, page_url, 9137)
    first = whole_round(driver)
    missed = {shown["kind"] for shown in first if shown_missed(shown)}
    assert missed, "answered by the first choice, round 9137 misses some kinds"
    kept = missed_kept(driver)
    assert {kind for kind, count in kept.items() if count > 0} == missed
    # The round of what was missed: only those kinds, with a link of its own
    # that says so, and a line that says so too.
    driver.execute_script("document.getElementById('check-practise').click();")
    wait_for_question(driver, 1)
    link = driver.execute_script("return location.hash;")
    assert re.fullmatch(r"#check=\d+&practise=[a-z,]+", link), link
    assert set(link.split("=")[-1].split(",")) == missed
    assert driver.find_element(page.by.ID, "check-lean").text.startswith(
        "This round practises what was missed: ")
    practised = whole_round(driver)
    assert {shown["kind"] for shown in practised} == missed
    # Another round that the learner starts leans toward the kinds missed most.
    driver.execute_script("document.getElementById('check-again').click();")
    wait_for_question(driver, 1)
    kept = missed_kept(driver)
    most = max(kept.values())
    lean = driver.execute_script("return location.hash;").split("&lean=")[1].split(",")
    assert kept[lean[0]] == most
    line = driver.find_element(page.by.ID, "check-lean").text
    assert line.startswith("This round leans toward the kinds missed most: ")
    # Said once to a screen reader too, with the first question.
    assert driver.execute_script(
        "return document.querySelector('#check-said p').textContent;") == line
    # The same link followed elsewhere gives the same round, leaning and all.
    leaned = driver.execute_script("return location.hash;")
    assert whole_round(driver) == whole_round_at(driver, page_url, leaned)
    # A teacher's link is the same round, whatever this learner missed.
    open_round(driver, page_url, 9137)
    assert not driver.find_element(page.by.ID, "check-lean").is_displayed()
    assert whole_round(driver) == first


def missed_kept(driver):
    return json.loads(driver.execute_script(
        "return localStorage.getItem('map-lesson-check-missed');"))


def shown_missed(shown):
    return shown["truth"] != shown["choices"][0]


def whole_round_at(driver, url, link):
    driver.get("about:blank")
    driver.get(f"{url}{link}")
    wait_for_question(driver, 1)
    return whole_round(driver)


def test_the_window_resized_between_answers_keeps_the_terminal_whole(browser, page_url, device):
    # Between answers the round's terminal is out of sight, with no width to
    # fit; a resize then (a phone turned, a scrollbar come or gone) must not
    # break it.
    device(DESKTOP)
    open_round(browser, page_url, 1234)
    choose(browser, question(browser)["choices"][0])
    go_on(browser, 2)
    browser.get_log("browser")
    device(dict(DESKTOP, width=900))
    device(PHONE)
    time.sleep(0.3)
    assert console_written(browser) == []
    # Shown again with the next answer, it fits the phone's width: its rows
    # do not run out of its box.
    choose(browser, question(browser)["choices"][0])
    deadline = time.monotonic() + PATIENCE
    fits = None
    while fits is not True and time.monotonic() < deadline:
        fits = browser.execute_script(
            "const box = document.getElementById('check-terminal');"
            "const screen = box.querySelector('.xterm-screen');"
            "return !box.hidden && screen !== null"
            "  && screen.getBoundingClientRect().right <= box.getBoundingClientRect().right;")
        time.sleep(0.05)
    assert fits is True
    assert console_written(browser) == []
