/*
 * Completes a StatementRecord once its statement has run: works out the moves and keeps them only
 * if they check out, picks the node the statement is about, and words the line that tells the
 * moves. recordMoves sets `changed`, which recordInterest and movesLine read, so a statement that
 * attached or removed a node goes through it first. recordInterest also needs the tree after and
 * the compared names filled in.
 */
#include "record.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace {

// Counts nodes, not edges: a negative index is an empty place and gives 0, so a leaf gives 1.
int heightBelow(const Tree& tree, int index)
{
    if (index < 0) {
        return 0;
    }
    const TreeNode& node = tree.nodes[static_cast<std::size_t>(index)];
    return 1 + std::max(heightBelow(tree, node.left), heightBelow(tree, node.right));
}

bool holds(const Tree& tree, const std::string& name)
{
    return std::any_of(tree.nodes.begin(), tree.nodes.end(),
        [&name](const TreeNode& node) { return node.key == name; });
}

} // namespace

bool erases(const Statement& statement)
{
    return statement.action == Action::erase || statement.action == Action::iteratorErase
        || (statement.action == Action::iteratorSet && statement.source == Source::erase);
}

void recordInterest(StatementRecord& record)
{
    const Statement& statement = record.statement;
    Role role = Role::none;
    std::string node;
    if (erases(statement) && record.changed && record.beforeRead) {
        bool leaf = false;
        node = heirOf(record.before, statement.name, leaf);
        role = leaf ? Role::parent : Role::heir;
    } else if (!erases(statement)) {
        node = statement.name;
        role = record.changed ? Role::inserted : Role::found;
    }
    // Erasing the only node leaves no heir, and an erase that removed nothing looks for none; both
    // fall back to the last name compared.
    if (node.empty() || !holds(record.after, node)) {
        node = record.compared.empty() ? "" : record.compared.back();
        role = Role::compared;
    }
    // Tested again, since the last name compared may be the erased one; interest and role then
    // stay as they were.
    if (!node.empty() && holds(record.after, node)) {
        record.interest = node;
        record.role = role;
    }
}

int treeHeight(const Tree& tree)
{
    return heightBelow(tree, tree.root);
}

void recordMoves(StatementRecord& record, MovesFrom movesFrom)
{
    // Set before the early return, so that movesLine gives the reason rather than an empty line.
    record.changed = true;
    if (!record.beforeRead || !record.afterError.empty()) {
        record.unchecked = "this standard library's tree cannot be read";
        return;
    }
    record.moves = movesFrom(record);
    // Only moves that end at the map's own tree are shown.
    if (!movesGive(record.moves, record.after)) {
        record.unchecked
            = "worked out from the tree before, they do not give the map's own tree after";
        record.moves.clear();
    }
}

std::string movesLine(const StatementRecord& record)
{
    if (!record.changed) {
        return "";
    }
    if (!record.unchecked.empty()) {
        return "moves not shown: " + record.unchecked;
    }
    std::string line = "moves: ";
    for (std::size_t i = 0; i < record.moves.size(); ++i) {
        line += (i == 0 ? "" : "; ") + moveText(record.moves[i]);
    }
    return line;
}
