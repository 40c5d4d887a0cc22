#include "moves.h"

#include "explorer.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace {

TreeNode& nodeAt(Tree& tree, int index)
{
    return tree.nodes[static_cast<std::size_t>(index)];
}

const TreeNode& nodeAt(const Tree& tree, int index)
{
    return tree.nodes[static_cast<std::size_t>(index)];
}

// An empty place is black: it counts as a black leaf.
bool isRed(const Tree& tree, int index)
{
    return index >= 0 && nodeAt(tree, index).red;
}

std::string keyOf(const Tree& tree, int index)
{
    return index < 0 ? "" : nodeAt(tree, index).key;
}

int find(const Tree& tree, const std::string& name)
{
    for (std::size_t index = 0; index < tree.nodes.size(); ++index) {
        if (tree.nodes[index].key == name) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

// Puts `child` (or an empty place) where `node` hangs from its parent, or
// makes it the root.
void takePlace(Tree& tree, int node, int child)
{
    const int parent = nodeAt(tree, node).parent;
    if (parent < 0) {
        tree.root = child;
    } else if (nodeAt(tree, parent).left == node) {
        nodeAt(tree, parent).left = child;
    } else {
        nodeAt(tree, parent).right = child;
    }
    if (child >= 0) {
        nodeAt(tree, child).parent = parent;
    }
}

// Takes a node that hangs nowhere any more out of the copy.
void removeNode(Tree& tree, int removed)
{
    tree.nodes.erase(tree.nodes.begin() + removed);
    const auto renumber = [removed](int& link) {
        if (link > removed) {
            --link;
        }
    };
    renumber(tree.root);
    for (TreeNode& node : tree.nodes) {
        renumber(node.parent);
        renumber(node.left);
        renumber(node.right);
    }
}

bool attach(Tree& tree, const Move& move)
{
    if (find(tree, move.at) >= 0) {
        return false;
    }
    const int parent = move.side == Side::root ? -1 : find(tree, move.parent);
    const bool placeFree = move.side == Side::root ? tree.root < 0
                                                   : parent >= 0
            && (move.side == Side::left ? nodeAt(tree, parent).left : nodeAt(tree, parent).right)
                < 0;
    if (!placeFree) {
        return false;
    }
    const int index = static_cast<int>(tree.nodes.size());
    // A new node is always red: it adds no black to any way down.
    tree.nodes.push_back({move.at, move.grade, true, parent, -1, -1});
    if (move.side == Side::root) {
        tree.root = index;
    } else if (move.side == Side::left) {
        nodeAt(tree, parent).left = index;
    } else {
        nodeAt(tree, parent).right = index;
    }
    return true;
}

// A left rotation at N lifts N's right child R into N's place; N becomes R's
// left child and takes R's old left subtree as its right. The in-order
// walk, and so the map's order, stays as it was. A right rotation mirrors it.
bool rotate(Tree& tree, int node, bool toLeft)
{
    const int riser = toLeft ? nodeAt(tree, node).right : nodeAt(tree, node).left;
    if (riser < 0) {
        return false;
    }
    const int inner = toLeft ? nodeAt(tree, riser).left : nodeAt(tree, riser).right;
    takePlace(tree, node, riser);
    if (toLeft) {
        nodeAt(tree, node).right = inner;
        nodeAt(tree, riser).left = node;
    } else {
        nodeAt(tree, node).left = inner;
        nodeAt(tree, riser).right = node;
    }
    if (inner >= 0) {
        nodeAt(tree, inner).parent = node;
    }
    nodeAt(tree, node).parent = riser;
    return true;
}

// A node with at most one child leaves; the child, or an empty place, takes
// its place.
bool unlink(Tree& tree, int node)
{
    const TreeNode& leaving = nodeAt(tree, node);
    if (leaving.left >= 0 && leaving.right >= 0) {
        return false;
    }
    takePlace(tree, node, leaving.left >= 0 ? leaving.left : leaving.right);
    removeNode(tree, node);
    return true;
}

// A node with two children leaves; its successor, the leftmost node of its
// right subtree, leaves its own place to its right child and takes the
// node's place, children and colour.
bool replace(Tree& tree, int node, int successor)
{
    if (nodeAt(tree, node).left < 0 || nodeAt(tree, node).right < 0) {
        return false;
    }
    int leftmost = nodeAt(tree, node).right;
    while (nodeAt(tree, leftmost).left >= 0) {
        leftmost = nodeAt(tree, leftmost).left;
    }
    if (leftmost != successor) {
        return false;
    }
    if (nodeAt(tree, successor).parent != node) {
        takePlace(tree, successor, nodeAt(tree, successor).right);
        nodeAt(tree, successor).right = nodeAt(tree, node).right;
        nodeAt(tree, nodeAt(tree, node).right).parent = successor;
    }
    takePlace(tree, node, successor);
    nodeAt(tree, successor).left = nodeAt(tree, node).left;
    nodeAt(tree, nodeAt(tree, node).left).parent = successor;
    nodeAt(tree, successor).red = nodeAt(tree, node).red;
    removeNode(tree, node);
    return true;
}

// The textbook case that the next moves belong to.
struct Case {
    std::string id;
    std::vector<std::pair<std::string, std::string>> names;
};

// The tree as the moves so far left it, and those moves.
struct Working {
    Tree tree;
    std::vector<Move> moves;
};

void make(Working& work, Move move, const Case& why)
{
    move.textbookCase = why.id;
    move.caseNames = why.names;
    applyMove(work.tree, move);
    work.moves.push_back(std::move(move));
}

// A recolor is a move only when the colour changes.
void recolor(Working& work, int node, bool red, const Case& why)
{
    if (node >= 0 && nodeAt(work.tree, node).red != red) {
        Move move;
        move.kind = MoveKind::recolor;
        move.at = keyOf(work.tree, node);
        move.red = red;
        make(work, move, why);
    }
}

void rotateAt(Working& work, int node, bool toLeft, const Case& why)
{
    Move move;
    move.kind = toLeft ? MoveKind::rotateLeft : MoveKind::rotateRight;
    move.at = keyOf(work.tree, node);
    make(work, move, why);
}

int parentOf(const Tree& tree, int node)
{
    return nodeAt(tree, node).parent;
}

// After an attach, a red node may have a red parent. While it has, the
// uncle (the parent's sibling) decides: a red uncle and the parent turn
// black and the grandparent red, which moves the problem two levels up; a
// black uncle ends it with one rotation at the grandparent, after a first
// one at the parent if the node is an inner grandchild. The root is then
// made black.
void insertFixUp(Working& work, int node)
{
    const Tree& tree = work.tree;
    while (node != tree.root && isRed(tree, parentOf(tree, node))) {
        int parent = parentOf(tree, node);
        // A red parent is never the root, so the grandparent is there.
        const int grandparent = parentOf(tree, parent);
        const bool parentOnLeft = nodeAt(tree, grandparent).left == parent;
        const int uncle
            = parentOnLeft ? nodeAt(tree, grandparent).right : nodeAt(tree, grandparent).left;
        const auto names = [&](int below, int above) {
            return Case{"",
                {{"node", keyOf(tree, below)}, {"parent", keyOf(tree, above)},
                    {"uncle", keyOf(tree, uncle)}, {"grandparent", keyOf(tree, grandparent)}}};
        };
        Case why = names(node, parent);
        if (isRed(tree, uncle)) {
            why.id = "red-uncle";
            recolor(work, parent, false, why);
            recolor(work, uncle, false, why);
            recolor(work, grandparent, true, why);
            node = grandparent;
            continue;
        }
        const bool nodeOnLeft = nodeAt(tree, parent).left == node;
        if (nodeOnLeft != parentOnLeft) {
            // The inner grandchild is turned outer: rotated up over its parent.
            why.id = "black-uncle-inner";
            rotateAt(work, parent, parentOnLeft, why);
            node = parent;
            parent = parentOf(tree, node);
            why = names(node, parent);
        }
        why.id = "black-uncle-outer";
        recolor(work, parent, false, why);
        recolor(work, grandparent, true, why);
        rotateAt(work, grandparent, !parentOnLeft, why);
    }
    recolor(work, tree.root, false, Case{"root", {{"node", keyOf(tree, tree.root)}}});
}

// The way down through `hole` has one black node too few after a black node
// left: one of the sibling's cases ends it, or moves it one level up.
// Returns the next hole, or -1 when the rules hold again; `parent` becomes
// the next hole's parent.
int eraseFixUpStep(Working& work, int hole, int& parent)
{
    const Tree& tree = work.tree;
    const bool holeOnLeft = nodeAt(tree, parent).left == hole;
    const auto siblingOf
        = [&]() { return holeOnLeft ? nodeAt(tree, parent).right : nodeAt(tree, parent).left; };
    int sibling = siblingOf();
    // A tree that keeps the rules has a sibling here: its side holds the black that the hole's
    // lacks.
    if (sibling < 0) {
        return -1;
    }
    const auto names = [&]() {
        return Case{"",
            {{"node", keyOf(tree, hole)}, {"parent", keyOf(tree, parent)},
                {"sibling", keyOf(tree, sibling)}}};
    };
    Case why = names();
    if (isRed(tree, sibling)) {
        // A red sibling is turned into a black one, by a rotation at the parent.
        why.id = "red-sibling";
        recolor(work, sibling, false, why);
        recolor(work, parent, true, why);
        rotateAt(work, parent, holeOnLeft, why);
        sibling = siblingOf();
        why = names();
    }
    const auto nearOf
        = [&]() { return holeOnLeft ? nodeAt(tree, sibling).left : nodeAt(tree, sibling).right; };
    const auto farOf
        = [&]() { return holeOnLeft ? nodeAt(tree, sibling).right : nodeAt(tree, sibling).left; };
    if (!isRed(tree, nearOf()) && !isRed(tree, farOf())) {
        // The sibling gives up its black: the parent's whole subtree is one short.
        why.id = "black-sibling-black-nephews";
        recolor(work, sibling, true, why);
        const int next = parent;
        parent = parentOf(tree, next);
        return next;
    }
    if (!isRed(tree, farOf())) {
        why.id = "near-nephew-red";
        why.names.emplace_back("nephew", keyOf(tree, nearOf()));
        recolor(work, nearOf(), false, why);
        recolor(work, sibling, true, why);
        rotateAt(work, sibling, !holeOnLeft, why);
        sibling = siblingOf();
        why = names();
    }
    // The far nephew is red: a rotation at the parent gives the hole's side
    // the black it lacks.
    why.id = "far-nephew-red";
    why.names.emplace_back("nephew", keyOf(tree, farOf()));
    const int far = farOf();
    recolor(work, sibling, nodeAt(tree, parent).red, why);
    recolor(work, parent, false, why);
    recolor(work, far, false, why);
    rotateAt(work, parent, holeOnLeft, why);
    return -1;
}

// A red node in the hole, or the root, simply turns black.
void eraseFixUp(Working& work, int hole, int parent)
{
    while (hole != work.tree.root && !isRed(work.tree, hole)) {
        hole = eraseFixUpStep(work, hole, parent);
        if (hole < 0) {
            return;
        }
    }
    recolor(work, hole, false, Case{"end", {{"node", keyOf(work.tree, hole)}}});
}

} // namespace

std::vector<Move> insertMoves(const Tree& before, const std::string& name, char grade)
{
    Working work{before, {}};
    // The new node goes where the search for its name ends: left at each
    // name after it, right at each before it, down to an empty place.
    int parent = -1;
    bool onLeft = false;
    for (int node = before.root; node >= 0;
         node = onLeft ? nodeAt(before, node).left : nodeAt(before, node).right) {
        parent = node;
        onLeft = name < nodeAt(before, node).key;
    }
    Move move;
    move.kind = MoveKind::attach;
    move.at = name;
    move.parent = keyOf(before, parent);
    move.side = parent < 0 ? Side::root : onLeft ? Side::left : Side::right;
    move.grade = grade;
    make(work, move, Case{"attach", {}});
    insertFixUp(work, find(work.tree, name));
    return work.moves;
}

std::vector<Move> eraseMoves(const Tree& before, const std::string& name)
{
    Working work{before, {}};
    const int node = find(before, name);
    if (node < 0) {
        return {};
    }
    const TreeNode& leaving = nodeAt(before, node);
    Move move;
    move.at = name;
    // The node whose colour left the tree, and the place that lost it: the
    // erased node's own, or its successor's.
    bool blackLeft = !leaving.red;
    int hole = -1;
    int holeParent = leaving.parent;
    if (leaving.left < 0 || leaving.right < 0) {
        hole = leaving.left >= 0 ? leaving.left : leaving.right;
        move.kind = MoveKind::unlink;
        make(work, move, Case{"unlink", {{"child", keyOf(before, hole)}}});
    } else {
        int successor = leaving.right;
        while (nodeAt(before, successor).left >= 0) {
            successor = nodeAt(before, successor).left;
        }
        blackLeft = !nodeAt(before, successor).red;
        hole = nodeAt(before, successor).right;
        holeParent = nodeAt(before, successor).parent == node ? successor
                                                              : nodeAt(before, successor).parent;
        move.kind = MoveKind::replace;
        move.by = keyOf(before, successor);
        make(work, move, Case{"replace", {{"successor", move.by}}});
    }
    // The erased node is gone from the copy, and the others renumbered: they
    // are found again by name.
    const std::string holeName = keyOf(before, hole);
    const std::string holeParentName = keyOf(before, holeParent);
    if (blackLeft) {
        eraseFixUp(work, holeName.empty() ? -1 : find(work.tree, holeName),
            holeParentName.empty() ? -1 : find(work.tree, holeParentName));
    }
    return work.moves;
}

bool applyMove(Tree& tree, const Move& move)
{
    if (move.kind == MoveKind::attach) {
        return attach(tree, move);
    }
    const int node = find(tree, move.at);
    if (node < 0) {
        return false;
    }
    switch (move.kind) {
    case MoveKind::recolor:
        if (nodeAt(tree, node).red == move.red) {
            return false;
        }
        nodeAt(tree, node).red = move.red;
        return true;
    case MoveKind::rotateLeft:
    case MoveKind::rotateRight:
        return rotate(tree, node, move.kind == MoveKind::rotateLeft);
    case MoveKind::unlink:
        return unlink(tree, node);
    case MoveKind::replace: {
        const int successor = find(tree, move.by);
        return successor >= 0 && replace(tree, node, successor);
    }
    case MoveKind::attach:
        break;
    }
    return false;
}

namespace {

bool sameBelow(const Tree& left, int leftIndex, const Tree& right, int rightIndex)
{
    if (leftIndex < 0 || rightIndex < 0) {
        return leftIndex < 0 && rightIndex < 0;
    }
    const TreeNode& one = nodeAt(left, leftIndex);
    const TreeNode& other = nodeAt(right, rightIndex);
    return one.key == other.key && one.grade == other.grade && one.red == other.red
        && sameBelow(left, one.left, right, other.left)
        && sameBelow(left, one.right, right, other.right);
}

} // namespace

bool sameTree(const Tree& left, const Tree& right)
{
    return sameBelow(left, left.root, right, right.root);
}

bool movesGive(const Tree& before, const std::vector<Move>& moves, const Tree& after)
{
    Tree tree = before;
    // Made in order, up to the first that cannot be made.
    const bool allMade = std::all_of(
        moves.begin(), moves.end(), [&tree](const Move& move) { return applyMove(tree, move); });
    return allMade && sameTree(tree, after);
}

std::string moveText(const Move& move)
{
    const std::string node = nameLiteral(move.at);
    switch (move.kind) {
    case MoveKind::attach:
        if (move.side == Side::root) {
            return "attach " + node + " as root";
        }
        return "attach " + node + (move.side == Side::left ? " left of " : " right of ")
            + nameLiteral(move.parent);
    case MoveKind::recolor:
        return "recolor " + node + (move.red ? " red" : " black");
    case MoveKind::rotateLeft:
        return "rotate left at " + node;
    case MoveKind::rotateRight:
        return "rotate right at " + node;
    case MoveKind::unlink:
        return "unlink " + node;
    case MoveKind::replace:
        return "replace " + node + " with " + nameLiteral(move.by);
    }
    return "";
}
