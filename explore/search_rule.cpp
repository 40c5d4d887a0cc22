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

// The statements that look a name up in the map: those made by a member
// that searches.
bool searches(Action action)
{
    return searchMember(action) != nullptr;
}

} // namespace

Action searchingAction(const Statement& statement)
{
    if (statement.action != Action::iteratorSet) {
        return statement.action;
    }
    switch (statement.source) {
    case Source::find:
        return Action::find;
    case Source::lowerBound:
        return Action::lowerBound;
    case Source::upperBound:
        return Action::upperBound;
    default:
        return statement.action;
    }
}

const char* searchMember(Action action)
{
    switch (action) {
    case Action::subscriptAssign:
    case Action::subscript:
        return "operator[]";
    case Action::insert:
        return "insert";
    case Action::insertOrAssign:
        return "insert_or_assign";
    case Action::emplace:
        return "emplace";
    case Action::tryEmplace:
        return "try_emplace";
    case Action::at:
    case Action::atAssign:
        return "at";
    case Action::find:
        return "find";
    case Action::count:
        return "count";
    case Action::lowerBound:
        return "lower_bound";
    case Action::upperBound:
        return "upper_bound";
    case Action::erase:
        return "erase";
    default:
        return nullptr;
    }
}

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
