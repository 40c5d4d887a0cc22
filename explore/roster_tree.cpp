// The roster's real tree, read through the one reader of every library's
// tree (tree_reader.h).
#include "explorer.h"
#include "tree_reader.h"

#include <string>

#if defined(_LIBCPP_VERSION)
// libc++'s tree is a private member of the map: named once, here.
template struct treeReading::ReachTree<Roster, &Roster::__tree_>;
#endif

std::string readRosterTree(Tree& tree)
{
    return treeReading::readTree(roster, tree);
}
