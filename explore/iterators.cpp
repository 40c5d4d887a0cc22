// The learner's own iterators on the roster: each one the map's own
// iterator, followed through every statement, and refused where C++ leaves
// its use undefined; and the hops that ++ and -- make along the real tree.
#include "iterators.h"

#include "explorer.h"
#include "literals.h"
#include "statement.h"
#include "tree.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

std::vector<LearnerIterator> learnerIterators;
unsigned long linesRead = 0;

void swapExplorer(ExplorerState& other)
{
    roster.swap(other.roster);
    learnerIterators.swap(other.iterators);
    std::swap(linesRead, other.lines);
}

namespace {

// Where the statement run last had its iterator start, and where the real
// iterator ended: what its walk must begin from and end at.
struct Place {
    std::string key;
    bool atEnd = false;
};
Place walkStart;
Place walkReached;

LearnerIterator* iteratorNamed(const std::string& name)
{
    const auto found = std::find_if(learnerIterators.begin(), learnerIterators.end(),
        [&name](const LearnerIterator& iterator) { return iterator.name == name; });
    return found == learnerIterators.end() ? nullptr : &*found;
}

// roster.end() is asked of the map each time: the end is the map's own, and
// a swap of two maps (swapExplorer) leaves each end with its map.
Roster::iterator positionOf(const LearnerIterator& iterator)
{
    return iterator.atEnd ? roster.end() : iterator.position;
}

Place placeOf(Roster::iterator position)
{
    return position == roster.end() ? Place{"", true} : Place{position->first, false};
}

void setPosition(LearnerIterator& iterator, Roster::iterator position)
{
    iterator.atEnd = position == roster.end();
    iterator.position = position;
    iterator.valid = true;
    iterator.setOn = linesRead;
    iterator.invalidatedBy.clear();
    iterator.invalidatedOn = 0;
}

std::string quoted(const std::string& name)
{
    return "`" + name + "`";
}

// Why the iterator cannot be used at all: not declared, or invalid.
std::string whyNotUsable(const std::string& name)
{
    const LearnerIterator* iterator = iteratorNamed(name);
    if (iterator == nullptr) {
        return quoted(name) + " is not declared: declare it first, as in auto " + name
            + " = roster.begin();";
    }
    if (!iterator->valid) {
        return quoted(name) + " was invalidated by " + iterator->invalidatedBy + " on line "
            + std::to_string(iterator->invalidatedOn) + ": in C++ using it is undefined behaviour";
    }
    return "";
}

// The end is one past the last entry: there is no entry to read there, and
// nothing after it.
std::string onTheEnd(const LearnerIterator& iterator, const std::string& what)
{
    return quoted(iterator.name) + " is roster.end(), since line " + std::to_string(iterator.setOn)
        + ": in C++ " + what + " on roster.end() is undefined behaviour";
}

std::string onTheBegin(const LearnerIterator& iterator, const std::string& what)
{
    return quoted(iterator.name) + " is roster.begin(): in C++ " + what
        + " on roster.begin() is undefined behaviour";
}

// Where the statement starts from: the iterator named, or roster.begin()
// or roster.end() for std::next(roster.begin()) and std::prev(roster.end()).
Roster::iterator fromPosition(const Statement& statement)
{
    if (!statement.from.empty()) {
        return positionOf(*iteratorNamed(statement.from));
    }
    return statement.fromMember == Source::begin ? roster.begin() : roster.end();
}

// Why the iterator that a statement starts from (++, --, std::next,
// std::prev, an erase) cannot be used for it, or "".
std::string whyNotFrom(const Statement& statement, Source source)
{
    const std::string written = statement.written.empty() ? "" : "`" + statement.written + "`";
    if (statement.from.empty()) {
        // std::next(roster.begin()) on an empty roster is std::next of its end.
        const auto position = fromPosition(statement);
        if (source == Source::next && position == roster.end()) {
            return "in C++ " + written + " on roster.end() is undefined behaviour";
        }
        if (source == Source::prev && position == roster.begin()) {
            return "in C++ " + written + " on roster.begin() is undefined behaviour";
        }
        return "";
    }
    std::string why = whyNotUsable(statement.from);
    if (!why.empty()) {
        return why;
    }
    const LearnerIterator& from = *iteratorNamed(statement.from);
    if (source == Source::next && from.atEnd) {
        return onTheEnd(from, written);
    }
    if (source == Source::prev && positionOf(from) == roster.begin()) {
        return onTheBegin(from, written);
    }
    if (source == Source::erase && from.atEnd) {
        return onTheEnd(from, "an erase");
    }
    return "";
}

std::string whyNotOperand(const Operand& operand)
{
    return operand.source == Source::copy ? whyNotUsable(operand.iterator) : "";
}

Roster::iterator operandPosition(const Operand& operand)
{
    switch (operand.source) {
    case Source::begin:
        return roster.begin();
    case Source::copy:
        return positionOf(*iteratorNamed(operand.iterator));
    default:
        return roster.end();
    }
}

void markInvalid(LearnerIterator& iterator, const std::string& cause)
{
    iterator.valid = false;
    iterator.invalidatedBy = cause;
    iterator.invalidatedOn = linesRead;
}

// Erasing a node invalidates every iterator to it, and only those: the
// other nodes stay where they are in memory, however the tree rebalances.
void invalidateAt(const std::string& key)
{
    for (LearnerIterator& iterator : learnerIterators) {
        if (iterator.valid && !iterator.atEnd && iterator.position->first == key) {
            markInvalid(iterator, "the erase of " + nameLiteral(key));
        }
    }
}

// roster.erase(it): the entry after it is found before the node goes, and
// handed back.
Roster::iterator eraseAt(const std::string& fromName)
{
    const auto position = positionOf(*iteratorNamed(fromName));
    const std::string key = position->first;
    invalidateAt(key);
    return roster.erase(position);
}

// Where an iterator is set from: a member of the map, which searches (and
// so compares names) for find and the bounds, or another iterator.
Roster::iterator sourcePosition(const Statement& statement)
{
    switch (statement.source) {
    case Source::begin:
        return roster.begin();
    case Source::end:
        return roster.end();
    case Source::find:
        return roster.find(statement.name);
    case Source::lowerBound:
        return roster.lower_bound(statement.name);
    case Source::upperBound:
        return roster.upper_bound(statement.name);
    case Source::copy:
        return positionOf(*iteratorNamed(statement.from));
    case Source::next:
        return std::next(fromPosition(statement));
    case Source::prev:
        return std::prev(fromPosition(statement));
    case Source::erase:
        return eraseAt(statement.from);
    case Source::none:
        break;
    }
    return roster.end();
}

const TreeNode& nodeAt(const Tree& tree, int index)
{
    return tree.nodes[static_cast<std::size_t>(index)];
}

int indexOf(const Tree& tree, const std::string& key)
{
    for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
        if (tree.nodes[i].key == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void hopTo(const Tree& tree, int& place, int target, HopDirection direction, std::vector<Hop>& hops)
{
    place = target;
    hops.push_back({direction, nodeAt(tree, target).key, false});
}

// ++ on a node: down to its right child and then down left as far as the
// tree goes; or, with no right child, up until it comes up from a left
// child. Up from the root is roster.end() (place -1).
void stepForward(const Tree& tree, int& place, std::vector<Hop>& hops)
{
    const int right = nodeAt(tree, place).right;
    if (right >= 0) {
        hopTo(tree, place, right, HopDirection::downRight, hops);
        while (nodeAt(tree, place).left >= 0) {
            hopTo(tree, place, nodeAt(tree, place).left, HopDirection::downLeft, hops);
        }
        return;
    }
    while (true) {
        const int parent = nodeAt(tree, place).parent;
        if (parent < 0) {
            place = -1;
            hops.push_back({HopDirection::up, "", true});
            return;
        }
        const bool fromLeft = nodeAt(tree, parent).left == place;
        hopTo(tree, place, parent, HopDirection::up, hops);
        if (fromLeft) {
            return;
        }
    }
}

// -- is ++ mirrored; from roster.end() it goes down to the root and then
// down right as far as the tree goes, to the last entry.
void stepBack(const Tree& tree, int& place, std::vector<Hop>& hops)
{
    if (place < 0) {
        hopTo(tree, place, tree.root, HopDirection::downLeft, hops);
    } else if (nodeAt(tree, place).left >= 0) {
        hopTo(tree, place, nodeAt(tree, place).left, HopDirection::downLeft, hops);
    } else {
        while (true) {
            const int parent = nodeAt(tree, place).parent;
            if (parent < 0) {
                // Before the first entry: -- on roster.begin(), refused before it runs.
                place = -2;
                return;
            }
            const bool fromRight = nodeAt(tree, parent).right == place;
            hopTo(tree, place, parent, HopDirection::up, hops);
            if (fromRight) {
                return;
            }
        }
    }
    while (nodeAt(tree, place).right >= 0) {
        hopTo(tree, place, nodeAt(tree, place).right, HopDirection::downRight, hops);
    }
}

// displayRoster's walk: from the root down left to the first entry, then
// one ++ an entry, each entry checked against the map's own as the listing
// visits it. False where the tree's walk and the map's part.
bool walkWhole(const Tree& tree, StatementRecord& record)
{
    int place = tree.root;
    if (place >= 0) {
        while (nodeAt(tree, place).left >= 0) {
            hopTo(tree, place, nodeAt(tree, place).left, HopDirection::downLeft, record.walked);
        }
    }
    auto real = roster.begin();
    for (std::size_t entries = 0;; ++entries) {
        if (place < 0) {
            record.walkedEntries = entries;
            return real == roster.end();
        }
        if (real == roster.end() || real->first != nodeAt(tree, place).key
            || entries >= tree.nodes.size()) {
            return false;
        }
        ++real;
        stepForward(tree, place, record.walked);
    }
}

} // namespace

std::string iteratorRefusal(const Statement& statement)
{
    switch (statement.action) {
    case Action::iteratorSet: {
        const LearnerIterator* target = iteratorNamed(statement.iterator);
        if (statement.declares && target != nullptr) {
            return quoted(statement.iterator) + " is declared already: set it again with "
                + statement.iterator + " = ...;";
        }
        if (statement.declares && learnerIterators.size() >= maxIterators) {
            return "map-explore keeps at most " + std::to_string(maxIterators)
                + " iterators: set one of them again instead";
        }
        if (!statement.declares && target == nullptr) {
            return whyNotUsable(statement.iterator);
        }
        if (statement.source == Source::copy || statement.source == Source::next
            || statement.source == Source::prev || statement.source == Source::erase) {
            return whyNotFrom(statement, statement.source);
        }
        return "";
    }
    case Action::iteratorRead:
    case Action::iteratorGradeAssign: {
        std::string why = whyNotUsable(statement.iterator);
        if (!why.empty()) {
            return why;
        }
        const LearnerIterator& iterator = *iteratorNamed(statement.iterator);
        return iterator.atEnd ? onTheEnd(iterator, "`" + statement.written + "`") : "";
    }
    case Action::iteratorCompare: {
        const std::string left = whyNotOperand(statement.left);
        return left.empty() ? whyNotOperand(statement.right) : left;
    }
    case Action::iteratorErase:
        return whyNotFrom(statement, Source::erase);
    default:
        return "";
    }
}

std::string runIteratorStatement(const Statement& statement)
{
    walkStart = {};
    if (!statement.from.empty() || statement.fromMember != Source::none) {
        walkStart = placeOf(fromPosition(statement));
    }
    switch (statement.action) {
    case Action::iteratorSet: {
        const auto position = sourcePosition(statement);
        if (statement.declares) {
            learnerIterators.push_back({statement.iterator, roster.end(), true, true, 0, "", 0});
        }
        setPosition(*iteratorNamed(statement.iterator), position);
        walkReached = placeOf(position);
        return positionLiteral(position);
    }
    case Action::iteratorRead: {
        const auto position = positionOf(*iteratorNamed(statement.iterator));
        if (statement.member == Member::key) {
            return nameLiteral(position->first);
        }
        if (statement.member == Member::grade) {
            return gradeLiteral(position->second);
        }
        return entryLiteral(*position);
    }
    case Action::iteratorGradeAssign: {
        // The grade is changed in the node itself: no search, no move.
        const auto position = positionOf(*iteratorNamed(statement.iterator));
        return gradeLiteral(position->second = statement.grade);
    }
    case Action::iteratorCompare: {
        // Two iterators are equal when they point to the same node (or both
        // to the end): no name is compared.
        const bool same = operandPosition(statement.left) == operandPosition(statement.right);
        return same == statement.equal ? "true" : "false";
    }
    case Action::iteratorErase: {
        const auto position = eraseAt(statement.from);
        walkReached = placeOf(position);
        return positionLiteral(position);
    }
    default:
        return "";
    }
}

void invalidateIterators(const Statement& statement)
{
    if (statement.action == Action::erase) {
        invalidateAt(statement.name);
    } else if (statement.action == Action::clear) {
        // clear frees every node; only roster.end() is still an iterator.
        for (LearnerIterator& iterator : learnerIterators) {
            if (iterator.valid && !iterator.atEnd) {
                markInvalid(iterator, "roster.clear()");
            }
        }
    }
}

bool walksTheTree(const Statement& statement)
{
    const Source source = statement.source;
    return statement.action == Action::displayRoster || statement.action == Action::iteratorErase
        || (statement.action == Action::iteratorSet
            && (source == Source::next || source == Source::prev || source == Source::erase));
}

void recordWalk(StatementRecord& record, const Tree& tree, const std::string& treeError)
{
    record.walks = true;
    if (!treeError.empty()) {
        record.walkUnchecked = "this standard library's tree cannot be read";
        return;
    }
    if (record.statement.action == Action::displayRoster) {
        record.treeEdges = tree.nodes.empty() ? 0 : tree.nodes.size() - 1;
        if (tree.root >= 0) {
            record.walkFrom = nodeAt(tree, tree.root).key;
        }
        if (!walkWhole(tree, record)) {
            record.walkFrom.clear();
            record.walkUnchecked = "worked out on the tree, the walk does not visit the map's "
                                   "entries in its order";
            record.walked.clear();
        }
        return;
    }
    int place = walkStart.atEnd ? -1 : indexOf(tree, walkStart.key);
    const bool back = record.statement.source == Source::prev;
    record.walkBack = back;
    const bool startFound = walkStart.atEnd ? back && tree.root >= 0 : place >= 0;
    if (startFound) {
        if (back) {
            stepBack(tree, place, record.walked);
        } else {
            stepForward(tree, place, record.walked);
        }
    }
    const bool endsThere = !record.walked.empty()
        && (walkReached.atEnd ? place == -1
                              : place >= 0 && nodeAt(tree, place).key == walkReached.key);
    if (!endsThere) {
        record.walkUnchecked = "worked out on the tree before, the hops do not end where the "
                               "iterator is";
        record.walked.clear();
        return;
    }
    record.walkFrom = walkStart.atEnd ? "" : walkStart.key;
    if (record.statement.action == Action::iteratorSet) {
        record.walkIterator = record.statement.iterator;
    }
}

std::vector<IteratorShown> shownIterators()
{
    std::vector<IteratorShown> shown;
    for (const LearnerIterator& iterator : learnerIterators) {
        IteratorShown one{iterator.name, "", iterator.atEnd, iterator.valid};
        if (iterator.valid && !iterator.atEnd) {
            one.key = iterator.position->first;
        }
        shown.push_back(one);
    }
    return shown;
}

std::string hopText(const Hop& hop)
{
    if (hop.toEnd) {
        return "up to roster.end()";
    }
    switch (hop.direction) {
    case HopDirection::up:
        return "up to " + nameLiteral(hop.key);
    case HopDirection::downLeft:
        return "down left to " + nameLiteral(hop.key);
    case HopDirection::downRight:
        return "down right to " + nameLiteral(hop.key);
    }
    return "";
}

std::string erasedKey(const Statement& statement)
{
    const LearnerIterator* from = iteratorNamed(statement.from);
    return from == nullptr || !from->valid || from->atEnd ? "" : from->position->first;
}
