#include "moves.h"

#include "literals.h"

#include <algorithm>
#include <array>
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

// The tree as the moves so far left it, those moves, and whether each of
// them could be made on it.
struct Working {
    Tree tree;
    std::vector<Move> moves;
    bool allMade = true;
};

// A move is made on the working tree as soon as it is worked out, and keeps
// the tree it leaves: the check, and the page's drawing of each step, look
// at these trees, made once.
void make(Working& work, Move move, const Case& why, std::string says)
{
    move.textbookCase = why.id;
    move.caseNames = why.names;
    move.says = std::move(says);
    work.allMade = applyMove(work.tree, move) && work.allMade;
    move.tree = work.tree;
    work.moves.push_back(std::move(move));
}

// A recolor is a move only when the colour changes.
void recolor(Working& work, int node, bool red, const Case& why, const std::string& says)
{
    if (node >= 0 && nodeAt(work.tree, node).red != red) {
        Move move;
        move.kind = MoveKind::recolor;
        move.at = keyOf(work.tree, node);
        move.red = red;
        make(work, move, why, says);
    }
}

void rotateAt(Working& work, int node, bool toLeft, const Case& why, const std::string& says)
{
    Move move;
    move.kind = toLeft ? MoveKind::rotateLeft : MoveKind::rotateRight;
    move.at = keyOf(work.tree, node);
    make(work, move, why, says);
}

int parentOf(const Tree& tree, int node)
{
    return nodeAt(tree, node).parent;
}

// The words of the moves, names written as they are, every space kept.
std::string turns(bool toLeft, const std::string& pivot)
{
    return std::string("the tree turns ") + (toLeft ? "left" : "right") + " at " + pivot;
}

std::string sideWord(bool onLeft)
{
    return onLeft ? "left" : "right";
}

// A red node with a red parent, and the nodes around it, by name ("" for an
// empty place).
struct Family {
    std::string node;
    std::string parent;
    std::string uncle;
    std::string grandparent;
};

Case caseOf(const char* textbookCase, const Family& family)
{
    return {textbookCase,
        {{"node", family.node}, {"parent", family.parent}, {"uncle", family.uncle},
            {"grandparent", family.grandparent}}};
}

std::string blackUncle(const Family& family)
{
    return family.node + "'s parent " + family.parent + " is red but "
        + (family.uncle.empty() ? "its uncle is an empty place, which counts as black"
                                : "its uncle " + family.uncle + " is black");
}

// The red uncle's case, a sentence for each of its three recolors; `above`
// is the grandparent's parent ("" for the root) and whether it is red.
std::array<std::string, 3> redUncleWords(
    const Family& family, const std::string& above, bool aboveRed)
{
    const std::string& grandparent = family.grandparent;
    const std::string then = above.empty()
        ? grandparent + " is the root, which must be black, so it turns black again at the end."
        : aboveRed ? "its parent " + above + " is red too, so the same check is made again at "
            + grandparent + ", two levels up."
                   : "its parent " + above + " is black, so the tree keeps every rule again.";
    return {family.node + " and its parent " + family.parent + " are both red, and so is its uncle "
            + family.uncle + ": " + family.parent + " turns black.",
        family.uncle + " turns black too, so that both sides of " + grandparent
            + " gain the same one black node.",
        grandparent
            + " turns red, which takes that black node back from every way down through it; "
            + then};
}

std::string innerGrandchildWords(const Family& family, bool parentOnLeft)
{
    return blackUncle(family) + ", and " + family.node + " is an inner grandchild of "
        + family.grandparent + ": first " + turns(parentOnLeft, family.parent)
        + ", so that the two reds line up on the outside.";
}

// The black uncle's case, a sentence for each of its two recolors and its
// rotation.
std::array<std::string, 3> outerGrandchildWords(const Family& family, bool parentOnLeft)
{
    return {blackUncle(family) + ": " + family.parent + " turns black, as it is to take "
            + family.grandparent + "'s place.",
        family.grandparent + " turns red, as it is to go down below " + family.parent
            + ", which now holds the black node, on the side of " + family.node + "'s uncle.",
        "Then " + turns(!parentOnLeft, family.grandparent) + ": " + family.parent
            + " rises into its place, black, with " + family.node + " and " + family.grandparent
            + " below it, both red."};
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
        const auto familyOf = [&](int below, int above) {
            return Family{keyOf(tree, below), keyOf(tree, above), keyOf(tree, uncle),
                keyOf(tree, grandparent)};
        };
        Family family = familyOf(node, parent);
        if (isRed(tree, uncle)) {
            const Case why = caseOf("red-uncle", family);
            const int above = parentOf(tree, grandparent);
            const auto says = redUncleWords(family, keyOf(tree, above), isRed(tree, above));
            recolor(work, parent, false, why, says[0]);
            recolor(work, uncle, false, why, says[1]);
            recolor(work, grandparent, true, why, says[2]);
            node = grandparent;
            continue;
        }
        const bool nodeOnLeft = nodeAt(tree, parent).left == node;
        if (nodeOnLeft != parentOnLeft) {
            // The inner grandchild is turned outer: rotated up over its parent.
            rotateAt(work, parent, parentOnLeft, caseOf("black-uncle-inner", family),
                innerGrandchildWords(family, parentOnLeft));
            node = parent;
            parent = parentOf(tree, node);
            family = familyOf(node, parent);
        }
        const Case why = caseOf("black-uncle-outer", family);
        const auto says = outerGrandchildWords(family, parentOnLeft);
        recolor(work, parent, false, why, says[0]);
        recolor(work, grandparent, true, why, says[1]);
        rotateAt(work, grandparent, !parentOnLeft, why, says[2]);
    }
    const std::string rootName = keyOf(tree, tree.root);
    recolor(work, tree.root, false, Case{"root", {{"node", rootName}}},
        rootName + " is the root, and the root is always black: " + rootName + " turns black.");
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
    const std::string parentName = keyOf(tree, parent);
    // The place that lacks a black node, by its node's name, or, for an
    // empty place, by the node it hangs from.
    const std::string holeName = keyOf(tree, hole);
    const std::string emptyPlace = "empty place " + sideWord(holeOnLeft) + " of " + parentName;
    const std::string place = holeName.empty() ? "the " + emptyPlace : holeName;
    const std::string placeFirst = holeName.empty() ? "The " + emptyPlace : holeName;
    const auto nearOf
        = [&]() { return holeOnLeft ? nodeAt(tree, sibling).left : nodeAt(tree, sibling).right; };
    const auto farOf
        = [&]() { return holeOnLeft ? nodeAt(tree, sibling).right : nodeAt(tree, sibling).left; };
    Case why = names();
    if (isRed(tree, sibling)) {
        // A red sibling is turned into a black one, by a rotation at the parent.
        why.id = "red-sibling";
        const std::string siblingName = keyOf(tree, sibling);
        const std::string nextSibling = keyOf(tree, nearOf());
        recolor(work, sibling, false, why,
            placeFirst + " lacks a black node, and its sibling " + siblingName + " is red: "
                + siblingName + " turns black, as it is to rise into " + parentName + "'s place.");
        recolor(work, parent, true, why,
            parentName + " turns red, as it is to go down below " + siblingName
                + ", on the side that lacks a black node.");
        rotateAt(work, parent, holeOnLeft, why,
            "Then " + turns(holeOnLeft, parentName) + ": " + siblingName
                + " rises into its place, and the sibling of " + place + " is now " + nextSibling
                + ", which is black.");
        sibling = siblingOf();
        why = names();
    }
    const std::string siblingName = keyOf(tree, sibling);
    if (!isRed(tree, nearOf()) && !isRed(tree, farOf())) {
        // The sibling gives up its black: the parent's whole subtree is one short.
        why.id = "black-sibling-black-nephews";
        const int above = parentOf(tree, parent);
        const std::string then = isRed(tree, parent)
            ? parentName + ", red, then turns black to give it back."
            : above < 0 ? parentName
                + " is the root, so every way down now has one black node "
                  "fewer, and the tree keeps every rule."
                        : "the lack moves up to " + parentName + ".";
        recolor(work, sibling, true, why,
            placeFirst + " lacks a black node, and its sibling " + siblingName
                + " is black with no red child: " + siblingName
                + " turns red, so that both sides of " + parentName + " lack one; " + then);
        const int next = parent;
        parent = above;
        return next;
    }
    if (!isRed(tree, farOf())) {
        why.id = "near-nephew-red";
        const std::string nearName = keyOf(tree, nearOf());
        why.names.emplace_back("nephew", nearName);
        recolor(work, nearOf(), false, why,
            placeFirst + " lacks a black node; its sibling " + siblingName
                + " is black, its near child " + nearName + " red and its far one black: "
                + nearName + " turns black, as it is to rise into " + siblingName + "'s place.");
        recolor(work, sibling, true, why,
            siblingName + " turns red, as it is to go down below " + nearName
                + ", on the far side.");
        rotateAt(work, sibling, !holeOnLeft, why,
            "Then " + turns(!holeOnLeft, siblingName) + ": " + nearName
                + " rises into its place, with a red far child, " + siblingName + ".");
        sibling = siblingOf();
        why = names();
    }
    // The far nephew is red: a rotation at the parent gives the hole's side
    // the black it lacks.
    why.id = "far-nephew-red";
    const std::string risingName = keyOf(tree, sibling);
    const int far = farOf();
    const std::string farName = keyOf(tree, far);
    why.names.emplace_back("nephew", farName);
    const bool parentRed = nodeAt(tree, parent).red;
    recolor(work, sibling, parentRed, why,
        placeFirst + " lacks a black node; its sibling " + risingName + " is black, its far child "
            + farName + " red: " + risingName + " turns red, the colour of " + parentName
            + ", whose place it is to take.");
    recolor(work, parent, false, why,
        parentName + " turns black, as it is to go down below " + risingName
            + ", on the side that lacks a black node, and give it that node.");
    recolor(work, far, false, why,
        farName + ", the far child of " + risingName
            + ", turns black, so that the far side keeps its black node once " + risingName
            + " has risen.");
    rotateAt(work, parent, holeOnLeft, why,
        "Then " + turns(holeOnLeft, parentName) + ": " + risingName + " rises into its place, and "
            + parentName + ", black below it, gives the side that lacked a black node its "
            + "black node back.");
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
    const std::string name = keyOf(work.tree, hole);
    recolor(work, hole, false, Case{"end", {{"node", name}}},
        name
            + " is red: it turns black, which gives back the black node that the ways down "
              "through it lacked.");
}

// The moves worked out, or none when one of them could not be made on the
// tree as the moves before it left it.
std::vector<Move> madeMoves(Working& work)
{
    return work.allMade ? std::move(work.moves) : std::vector<Move>{};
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
    const std::string says = parent < 0
        ? name + " is the first node: it becomes the root, red at first, as every new node is."
        : "The search for " + name + " ended at the empty place " + sideWord(onLeft) + " of "
            + move.parent + ": " + name
            + " is attached there, red, as every new node is, so that no way down gains a "
              "black node.";
    make(work, move, Case{"attach", {}}, says);
    insertFixUp(work, find(work.tree, name));
    return madeMoves(work);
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
        const std::string child = keyOf(before, hole);
        const std::string says = !child.empty()
            ? name + " has one child, " + child + ", which takes its place."
            : leaving.parent < 0
            ? name + " has no child and is the only node: taken out, it leaves the tree empty."
            : name + " has no child: it is taken out, and its place "
                + sideWord(nodeAt(before, leaving.parent).left == node) + " of "
                + keyOf(before, leaving.parent) + " is left empty.";
        make(work, move, Case{"unlink", {{"child", child}}}, says);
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
        make(work, move, Case{"replace", {{"successor", move.by}}},
            name + " has two children, so " + move.by
                + ", the next name in order, leaves its own place and takes " + name
                + "'s place, its children and its colour, " + (leaving.red ? "red." : "black."));
    }
    // The erased node is gone from the copy, and the others renumbered: they
    // are found again by name.
    const std::string holeName = keyOf(before, hole);
    const std::string holeParentName = keyOf(before, holeParent);
    if (blackLeft) {
        eraseFixUp(work, holeName.empty() ? -1 : find(work.tree, holeName),
            holeParentName.empty() ? -1 : find(work.tree, holeParentName));
    }
    return madeMoves(work);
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

bool movesGive(const std::vector<Move>& moves, const Tree& after)
{
    // Each move kept the tree it left as it was made: the last one's is the
    // tree that the moves give.
    return !moves.empty() && sameTree(moves.back().tree, after);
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

// A node with two children gives its place to the next name in order, the
// leftmost below its right child; with one, to that child.
std::string heirOf(const Tree& before, const std::string& name, bool& leaf)
{
    const auto nodeAt = [&before](int index) -> const TreeNode& {
        return before.nodes[static_cast<std::size_t>(index)];
    };
    const auto found = std::find_if(before.nodes.begin(), before.nodes.end(),
        [&name](const TreeNode& node) { return node.key == name; });
    if (found == before.nodes.end()) {
        return "";
    }
    leaf = false;
    if (found->left >= 0 && found->right >= 0) {
        int successor = found->right;
        while (nodeAt(successor).left >= 0) {
            successor = nodeAt(successor).left;
        }
        return nodeAt(successor).key;
    }
    if (found->left >= 0 || found->right >= 0) {
        return nodeAt(found->left >= 0 ? found->left : found->right).key;
    }
    leaf = true;
    return found->parent < 0 ? "" : nodeAt(found->parent).key;
}
