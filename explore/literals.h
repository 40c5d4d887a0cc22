// Names and grades as C++ writes them: map-explore's answers, its moves and
// the page all spell a value the one way the language does.
#pragma once

#include <string>

// A name as a C++ string literal: "Say \"hi\" \\o/", every space kept.
std::string nameLiteral(const std::string& name);

// A grade as a C++ character literal: 'A', and '\0', '\'' and '\\', which
// would not read back as themselves between two plain quotes.
std::string gradeLiteral(char grade);
