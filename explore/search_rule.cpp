#include "search_rule.h"

// Any header of the standard library defines its own macro; <map> is the
// one whose searches are meant.
#include <map>

namespace {

#if defined(_LIBCPP_VERSION)

const char* const library = "libc++";

// libc++ finds the lower bound for find, lower_bound, insert_or_assign and
// erase, and the upper bound for upper_bound; the rest look for the node
// that holds the name and stop there.
SearchRule libraryRule(Action action)
{
    switch (action) {
    case Action::find:
    case Action::lowerBound:
    case Action::insertOrAssign:
    case Action::erase:
        return SearchRule::leafLeft;
    case Action::upperBound:
        return SearchRule::leafRight;
    default:
        return SearchRule::stopsAtName;
    }
}

#elif defined(__GLIBCXX__)

const char* const library = "libstdc++";

// libstdc++ walks every search to a leaf: insert looks for the place to
// attach after the names equal to it, as upper_bound does; erase takes the
// range of entries equal to the name; every other search is the lower bound.
SearchRule libraryRule(Action action)
{
    switch (action) {
    case Action::insert:
    case Action::upperBound:
        return SearchRule::leafRight;
    case Action::erase:
        return SearchRule::bothSubtrees;
    default:
        return SearchRule::leafLeft;
    }
}

#else

const char* const library = nullptr;

SearchRule libraryRule(Action /*action*/)
{
    return SearchRule::none;
}

#endif

// The statements that look a name up in the map.
bool searches(Action action)
{
    switch (action) {
    case Action::subscriptAssign:
    case Action::subscript:
    case Action::insert:
    case Action::insertOrAssign:
    case Action::emplace:
    case Action::tryEmplace:
    case Action::at:
    case Action::atAssign:
    case Action::find:
    case Action::count:
    case Action::lowerBound:
    case Action::upperBound:
    case Action::erase:
        return true;
    default:
        return false;
    }
}

} // namespace

SearchRule searchRule(Action action)
{
    return searches(action) ? libraryRule(action) : SearchRule::none;
}

const char* searchRuleName(SearchRule rule)
{
    switch (rule) {
    case SearchRule::leafLeft:
        return "leaf-left";
    case SearchRule::leafRight:
        return "leaf-right";
    case SearchRule::bothSubtrees:
        return "both-subtrees";
    case SearchRule::stopsAtName:
        return "stops-at-name";
    case SearchRule::none:
        break;
    }
    return nullptr;
}

const char* standardLibrary()
{
    return library;
}
