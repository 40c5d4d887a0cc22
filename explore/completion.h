// Tab completion of a line being typed: a statement's start from the forms,
// or a name that the map holds.
#pragma once

#include <string>
#include <vector>

// What Tab adds to a line being typed: the text to insert at the cursor, and
// the choices to list when more than one fits what is typed.
struct Completion {
    std::string insert;
    std::vector<std::string> choices;
};

// Completes the text before the cursor: a statement's start from the forms
// ("roster.fi" to "roster.find("), or inside a name's quotes one of `names`,
// with its closing quote.
Completion complete(const std::string& before, const std::vector<std::string>& names);
