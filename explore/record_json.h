// A statement's record as one JSON object: what map-explore --json writes a
// line, and what the page's modules hand over (web/module/). One writer for
// both, so that the page reads the record that the program makes.
#pragma once

#include "record.h"
#include "tree.h"

#include <string>

// Each piece is added to the end of one string: a record of many trees is
// written in one pass, with no string made for each part of it.

// `text`, which is UTF-8 (a record keeps its line so, record.h), as a JSON
// string.
void addJsonString(std::string& json, const std::string& text);

// A word of the program's own as a JSON string, or null for nullptr.
void addJsonWord(std::string& json, const char* word);

// The tree as {"root": node or null}, each node {"key", "grade" (its byte),
// "gradeLiteral", "color", "left", "right"}.
void addTreeJson(std::string& json, const Tree& tree);

// The tree as read from the map, or {"error": why} where it cannot be read.
void addReadTreeJson(std::string& json, const std::string& error, const Tree& tree);

// The whole record, its fields as docs/map-explore.md lists them. Each move
// carries only the nodes it changed; the tree before carries the rest.
void addRecordJson(std::string& json, const StatementRecord& record);
