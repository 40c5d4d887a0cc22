#include "completion.h"

#include "statement.h"
#include "utf8.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The longest start that every choice shares, cut before a character that
// is not whole in it.
std::string sharedStart(const std::vector<std::string>& choices)
{
    std::string shared = choices.front();
    for (const std::string& choice : choices) {
        std::size_t length = 0;
        while (
            length < shared.size() && length < choice.size() && shared[length] == choice[length]) {
            ++length;
        }
        shared.resize(length);
    }
    std::size_t whole = 0;
    while (whole < shared.size() && utf8Length(shared, whole) != 0) {
        whole += utf8Length(shared, whole);
    }
    shared.resize(whole);
    return shared;
}

// A completion of `typed` to one of the choices, each of which starts with it.
Completion completing(const std::string& typed, std::vector<std::string> choices)
{
    std::sort(choices.begin(), choices.end());
    choices.erase(std::unique(choices.begin(), choices.end()), choices.end());
    if (choices.empty()) {
        return {};
    }
    const std::string shared = sharedStart(choices);
    Completion completion{shared.size() > typed.size() ? shared.substr(typed.size()) : "", {}};
    if (choices.size() > 1) {
        completion.choices = choices;
    }
    return completion;
}

// How a form starts, as far as Tab completes it: up to its first name or
// grade, or the whole form when it has none.
std::string formStart(const std::string& form)
{
    return form.substr(0, form.find_first_of("\"'"));
}

// The name being typed, when the cursor is inside a name's quotes: the text
// after the opening quote, with its escapes read.
bool openName(const std::string& before, std::string& typed)
{
    bool inside = false;
    for (std::size_t pos = 0; pos < before.size(); ++pos) {
        if (before[pos] == '\\' && inside) {
            if (pos + 1 < before.size()) {
                typed += before[pos + 1];
            }
            ++pos;
        } else if (before[pos] == '"') {
            inside = !inside;
            typed.clear();
        } else if (inside) {
            typed += before[pos];
        }
    }
    return inside;
}

// A name as it is written between quotes.
std::string escaped(const std::string& name)
{
    std::string text;
    for (const char byte : name) {
        if (byte == '"' || byte == '\\') {
            text += '\\';
        }
        text += byte;
    }
    return text;
}

} // namespace

Completion complete(const std::string& before, const std::vector<std::string>& names)
{
    std::string typed;
    if (openName(before, typed)) {
        std::vector<std::string> fitting;
        std::copy_if(names.begin(), names.end(), std::back_inserter(fitting),
            [&typed](
                const std::string& name) { return name.compare(0, typed.size(), typed) == 0; });
        Completion completion = completing(typed, fitting);
        // The insert is written with the escapes the name needs; a name
        // completed whole gets its closing quote.
        completion.insert = escaped(completion.insert);
        if (fitting.size() == 1) {
            completion.insert += '"';
        }
        return completion;
    }
    const std::size_t start = before.find_first_not_of(" \t");
    const std::string statement = start == std::string::npos ? "" : before.substr(start);
    std::vector<std::string> fitting;
    for (const Form& form : statementForms) {
        const std::string text = formStart(form.text);
        if (text.compare(0, statement.size(), statement) == 0 && text.size() > statement.size()) {
            fitting.push_back(text);
        }
    }
    return completing(statement, fitting);
}
