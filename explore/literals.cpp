#include "literals.h"

#include <string>

std::string nameLiteral(const std::string& name)
{
    std::string literal = "\"";
    for (const char byte : name) {
        // Inside a string literal a quote would end it and a backslash would
        // start an escape: each is escaped itself.
        if (byte == '"' || byte == '\\') {
            literal += '\\';
        }
        literal += byte;
    }
    return literal + '"';
}

std::string gradeLiteral(char grade)
{
    // The NUL byte is the grade that the subscript gives a name it inserts.
    if (grade == '\0') {
        return R"('\0')";
    }
    if (grade == '\'' || grade == '\\') {
        return std::string("'\\") + grade + "'";
    }
    return std::string("'") + grade + "'";
}
