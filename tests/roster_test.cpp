// The listing's exact text for rosters built up in different ways.
#include "roster.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One change to the roster: a grade set through the subscript, or (with no
// grade) an erase by key together with the count erase must return.
struct Change {
    std::string name;
    // '\0' marks the change as an erase, so a case cannot use it as a grade to store.
    char grade;
    // Compared only when the change is an erase; for a grade it stays 0 and is never read.
    std::size_t erased;
};

Change grade(std::string name, char letter)
{
    return {std::move(name), letter, 0};
}

Change erase(std::string name, std::size_t expectedCount)
{
    return {std::move(name), '\0', expectedCount};
}

// One row of the table: the changes are applied in order to an empty roster, and the listing must
// then match byte for byte, blank lines included.
struct ListingCase {
    const char* title;
    std::vector<Change> changes;
    std::string listing;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so a failing case
// is reported by its title instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const ListingCase& listingCase)
{
    return out << listingCase.title;
}

// The roster is a global shared by all the cases, so it is emptied both before and after each one;
// std::cout is redirected for the length of the test body.
class RosterListing : public testing::TestWithParam<ListingCase> {
protected:
    void SetUp() override
    {
        roster.clear();
        // The listing clears a terminal; its text is what is compared here,
        // even when the tests run in one.
        setenv("TERM", "dumb", 1);
        // rdbuf returns the buffer it replaces, which is kept because std::cout does not own it
        // and TearDown has to put it back.
        saved = std::cout.rdbuf(captured.rdbuf());
    }

    void TearDown() override
    {
        // This must happen before the fixture is destroyed: captured dies with it, and std::cout
        // would be left writing to a dead buffer.
        std::cout.rdbuf(saved);
        roster.clear();
    }

    std::ostringstream captured;
    std::streambuf* saved = nullptr;
};

TEST_P(RosterListing, ListsNamesInOrderThenTheSize)
{
    for (const Change& change : GetParam().changes) {
        if (change.grade != '\0') {
            roster[change.name] = change.grade;
        } else {
            // A wrong count is reported with the name, and the test still goes on to compare the
            // listing.
            EXPECT_EQ(roster.erase(change.name), change.erased) << change.name;
        }
    }

    displayRoster();

    EXPECT_EQ(captured.str(), GetParam().listing);
}

// The expected order is by bytes, taken as unsigned: "Bea Okon" comes before "Bea okon" because
// 'O' (79) is below 'o' (111), "Kwame Ito" before "KwameIto" because a space (32) is below 'I'
// (73), and the byte 0xC3 (195) falls after 'Z' (90). In "\x89mile" the escape ends at 'm' because
// that is no hex digit; a letter from a to f there would be read as part of it.
INSTANTIATE_TEST_SUITE_P(Rosters, RosterListing,
    testing::Values(ListingCase{"empty", {}, "\nThe class size is 0\n\n"},
        ListingCase{"names of different lengths are not padded",
            {grade("Al Wu", 'A'), grade("Bartholomew Fitzgerald-Ngata", 'C')},
            "Al Wu---->> A\n"
            "Bartholomew Fitzgerald-Ngata---->> C\n"
            "\nThe class size is 2\n\n"},
        ListingCase{"listed in name order, not in the order added",
            {grade("Zoe Park", 'D'), grade("Ana Ruiz", 'B'), grade("Lee Moss", 'A')},
            "Ana Ruiz---->> B\n"
            "Lee Moss---->> A\n"
            "Zoe Park---->> D\n"
            "\nThe class size is 3\n\n"},
        ListingCase{"a grade set again is overwritten, the count unchanged",
            {grade("Ana Ruiz", 'B'), grade("Lee Moss", 'C'), grade("Lee Moss", 'A')},
            "Ana Ruiz---->> B\n"
            "Lee Moss---->> A\n"
            "\nThe class size is 2\n\n"},
        ListingCase{"erasing a present name removes one entry",
            {grade("Ana Ruiz", 'B'), grade("Lee Moss", 'C'), erase("Ana Ruiz", 1)},
            "Lee Moss---->> C\n"
            "\nThe class size is 1\n\n"},
        ListingCase{"erasing an absent name removes nothing",
            {grade("Ana Ruiz", 'B'), erase("Ana Ruis", 0), erase("ana ruiz", 0)},
            "Ana Ruiz---->> B\n"
            "\nThe class size is 1\n\n"},
        ListingCase{"erasing every name leaves an empty class",
            {grade("Ana Ruiz", 'B'), erase("Ana Ruiz", 1), erase("Ana Ruiz", 0)},
            "\nThe class size is 0\n\n"},
        ListingCase{"capital letters sort before small ones, as different keys",
            {grade("bea okon", 'C'), grade("Bea Okon", 'A'), grade("Bea okon", 'B')},
            "Bea Okon---->> A\n"
            "Bea okon---->> B\n"
            "bea okon---->> C\n"
            "\nThe class size is 3\n\n"},
        ListingCase{"a name that begins another sorts first; the space before letters",
            {grade("Kwame Itoh", 'C'), grade("Kwame Ito", 'B'), grade("KwameIto", 'D'),
                grade("Kwame Ito Jr", 'A')},
            "Kwame Ito---->> B\n"
            "Kwame Ito Jr---->> A\n"
            "Kwame Itoh---->> C\n"
            "KwameIto---->> D\n"
            "\nThe class size is 4\n\n"},
        ListingCase{"bytes above 127 sort after ASCII",
            {grade("\xc3\x89mile Roux", 'A'), grade("Zed Roux", 'B')},
            "Zed Roux---->> B\n"
            "\xc3\x89mile Roux---->> A\n"
            "\nThe class size is 2\n\n"}));

} // namespace
