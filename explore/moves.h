// The moves by which a red-black tree takes in a new node or gives one up,
// worked out by the textbook algorithm on a copy of the map's tree before a
// statement, and checked against the map's own tree after it.
#pragma once

#include "tree.h"

#include <string>
#include <utility>
#include <vector>

enum class MoveKind { attach, recolor, rotateLeft, rotateRight, unlink, replace };

enum class Side { left, right, root };

// One move, at the node named `at`.
struct Move {
    MoveKind kind = MoveKind::attach;
    std::string at;
    // attach: the new node's parent ("" as the root), its side and its grade.
    std::string parent;
    Side side = Side::root;
    char grade = '\0';
    // recolor: the colour the node takes.
    bool red = false;
    // replace: the successor that takes the node's place.
    std::string by;
    // The textbook case the move belongs to, and the nodes it names by their
    // part in it ("" for an empty place); every move of one case shares them.
    std::string textbookCase;
    std::vector<std::pair<std::string, std::string>> caseNames;
    // What the move did and why, in one sentence of its own.
    std::string says;
    // The tree once this move is made, kept as the moves were worked out.
    Tree tree;
};

// The moves that insert `name` (with its grade) into the tree: the new node
// attached red where the search ends, then the insert fix-up. Each is made
// on a copy of `before` as it is worked out, and keeps the tree it leaves;
// none are given when one of them could not be made.
std::vector<Move> insertMoves(const Tree& before, const std::string& name, char grade);

// The moves that erase `name`: unlinked, or replaced by its successor when
// it has two children, then the erase fix-up when a black node left its place.
std::vector<Move> eraseMoves(const Tree& before, const std::string& name);

// Makes one move on the tree; false, with the tree unchanged, for a move that
// cannot be made on it (a name it does not hold, a place already taken).
bool applyMove(Tree& tree, const Move& move);

// Whether the two trees have the same shape, and the same names, grades and
// colours in each place.
bool sameTree(const Tree& left, const Tree& right);

// The check: whether the moves, as they were worked out and made, end at
// `after` (the map's own tree).
bool movesGive(const std::vector<Move>& moves, const Tree& after);

// The move as map-explore's moves line writes it, names as C++ string literals:
// attach "N" left of "P", recolor "N" red, rotate left at "N", unlink "N",
// replace "N" with "S".
std::string moveText(const Move& move);

// After an erase of `name`, the node now in its place, read from the tree
// before: its successor when it had two children, its one child, or, for a
// leaf (`leaf` set), the parent it hung from ("" for the only node, or for a
// name the tree does not hold).
std::string heirOf(const Tree& before, const std::string& name, bool& leaf);
