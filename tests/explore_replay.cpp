// map-explore's statements replayed on libstdc++'s own map, for the page's
// tests: each line of standard input is run as map-explore runs it, its
// answer is written as map-explore writes it, and then the tree that
// libstdc++ holds after it, read from its own nodes, one node a line
// (key | grade | colour | parent's key | side, sorted), and a line "--".
// Built by the test with the host's compiler; libstdc++ only.
#include "explorer.h"
#include "statement.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

using Node = const std::_Rb_tree_node_base*;

const Roster::value_type& entryOf(Node node)
{
    return *static_cast<const std::_Rb_tree_node<Roster::value_type>*>(node)->_M_valptr();
}

std::string gradeText(char grade)
{
    if (grade == '\0') {
        return R"('\0')";
    }
    return std::string("'") + grade + "'";
}

void collect(Node node, Node header, std::vector<std::string>& lines)
{
    if (node == nullptr) {
        return;
    }
    const Node parent = node->_M_parent;
    std::string line = entryOf(node).first + " | " + gradeText(entryOf(node).second) + " | "
        + (node->_M_color == std::_S_red ? "red" : "black") + " | ";
    if (parent == header) {
        line += "| root";
    } else {
        line += entryOf(parent).first + " | " + (parent->_M_left == node ? "left" : "right");
    }
    lines.push_back(line);
    collect(node->_M_left, header, lines);
    collect(node->_M_right, header, lines);
}

void writeTree()
{
    // The map's header is its end; its parent link is the root.
    const Node header = roster.end()._M_node;
    std::vector<std::string> lines;
    collect(header->_M_parent, header, lines);
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines) {
        std::cout << line << '\n';
    }
    std::cout << "--\n";
}

} // namespace

int main()
{
    startRoster();
    writeTree();
    std::string line;
    while (std::getline(std::cin, line)) {
        const Statement statement = readStatement(line);
        if (statement.action == Action::notUnderstood || statement.action == Action::quit) {
            std::cout << "not understood: " << line << '\n';
        } else {
            printRecord(runStatement(line), std::cout, std::cout);
        }
        writeTree();
    }
    return 0;
}
