#include "record_json.h"

#include "literals.h"
#include "moves.h"
#include "search_rule.h"
#include "utf8.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace {

// Below the space, a byte is a control character, which JSON writes as
// \u00HH, a hex digit for each half of the byte.
constexpr unsigned char firstPrintable = 0x20;
constexpr unsigned halfBits = 4;
constexpr unsigned halfMask = 0xf;
const char* const hexDigits = "0123456789abcdef";

} // namespace

void addJsonString(std::string& json, const std::string& text)
{
    json += '"';
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = utf8Length(text, pos);
        if (length == 0) {
            json += "\xEF\xBF\xBD";
            ++pos;
            continue;
        }
        const char byte = text[pos];
        const auto value = static_cast<unsigned char>(byte);
        if (byte == '"' || byte == '\\') {
            json += '\\';
            json += byte;
        } else if (value < firstPrintable) {
            json += "\\u00";
            json += hexDigits[(value >> halfBits) & halfMask];
            json += hexDigits[value & halfMask];
        } else {
            json.append(text, pos, length);
        }
        pos += length;
    }
    json += '"';
}

void addJsonWord(std::string& json, const char* word)
{
    if (word == nullptr) {
        json += "null";
        return;
    }
    json += '"';
    json += word;
    json += '"';
}

namespace {

// `,"name":`, the start of a field after the first.
void addField(std::string& json, const char* name)
{
    json += ",\"";
    json += name;
    json += "\":";
}

// A text the record may not have ("" where it does not apply): null then.
void addStringOrNull(std::string& json, const std::string& text)
{
    if (text.empty()) {
        json += "null";
    } else {
        addJsonString(json, text);
    }
}

// A node's own fields, before its children.
void addNodeFields(std::string& json, const TreeNode& node)
{
    json += "{\"key\":";
    addJsonString(json, node.key);
    addField(json, "grade");
    addJsonString(json, std::string(1, node.grade));
    addField(json, "gradeLiteral");
    addJsonString(json, gradeLiteral(node.grade));
    addField(json, "color");
    json += node.red ? "\"red\"" : "\"black\"";
}

// The node at `index` and all below it (null for an empty place).
void addNode(std::string& json, const Tree& tree, int index)
{
    if (index < 0) {
        json += "null";
        return;
    }
    const TreeNode& node = tree.nodes[static_cast<std::size_t>(index)];
    addNodeFields(json, node);
    addField(json, "left");
    addNode(json, tree, node.left);
    addField(json, "right");
    addNode(json, tree, node.right);
    json += '}';
}

// The key at `index`, or null for an empty place.
void addKeyAt(std::string& json, const Tree& tree, int index)
{
    if (index < 0) {
        json += "null";
    } else {
        addJsonString(json, tree.nodes[static_cast<std::size_t>(index)].key);
    }
}

const std::string* keyAt(const Tree& tree, int index)
{
    return index < 0 ? nullptr : &tree.nodes[static_cast<std::size_t>(index)].key;
}

bool sameKey(const std::string* left, const std::string* right)
{
    return left == nullptr || right == nullptr ? left == right : *left == *right;
}

// What one move changed, from the tree before it to the tree it left:
// {"root": key or null, "nodes": [each node whose grade, colour or children
// changed, or that is new, with its children by key], "gone": [keys]}. The
// tree before the moves and these make every tree between.
void addChanges(std::string& json, const Tree& before, const Tree& after)
{
    std::map<std::string, const TreeNode*> was;
    for (const TreeNode& node : before.nodes) {
        was[node.key] = &node;
    }
    json += "{\"root\":";
    addKeyAt(json, after, after.root);
    json += ",\"nodes\":[";
    bool first = true;
    for (const TreeNode& node : after.nodes) {
        const auto old = was.find(node.key);
        if (old != was.end()) {
            const TreeNode& then = *old->second;
            const bool same = then.grade == node.grade && then.red == node.red
                && sameKey(keyAt(before, then.left), keyAt(after, node.left))
                && sameKey(keyAt(before, then.right), keyAt(after, node.right));
            was.erase(old);
            if (same) {
                continue;
            }
        }
        json += first ? "" : ",";
        first = false;
        addNodeFields(json, node);
        addField(json, "left");
        addKeyAt(json, after, node.left);
        addField(json, "right");
        addKeyAt(json, after, node.right);
        json += '}';
    }
    json += "],\"gone\":[";
    first = true;
    for (const auto& [key, node] : was) {
        json += first ? "" : ",";
        first = false;
        addJsonString(json, key);
    }
    json += "]}";
}

const char* kindName(MoveKind kind)
{
    switch (kind) {
    case MoveKind::attach:
        return "attach";
    case MoveKind::recolor:
        return "recolor";
    case MoveKind::rotateLeft:
        return "rotate-left";
    case MoveKind::rotateRight:
        return "rotate-right";
    case MoveKind::unlink:
        return "unlink";
    case MoveKind::replace:
        return "replace";
    }
    return "";
}

const char* sideName(Side side)
{
    switch (side) {
    case Side::left:
        return "left";
    case Side::right:
        return "right";
    case Side::root:
        return "root";
    }
    return "";
}

// One move, with what it changed in the tree it was made on.
void addMove(std::string& json, const Move& move, const Tree& madeOn)
{
    const bool attach = move.kind == MoveKind::attach;
    json += "{\"move\":";
    addJsonWord(json, kindName(move.kind));
    addField(json, "at");
    addJsonString(json, move.at);
    addField(json, "text");
    addJsonString(json, moveText(move));
    addField(json, "parent");
    addStringOrNull(json, attach ? move.parent : "");
    addField(json, "side");
    addJsonWord(json, attach ? sideName(move.side) : nullptr);
    addField(json, "color");
    addJsonWord(json, move.kind != MoveKind::recolor ? nullptr : move.red ? "red" : "black");
    addField(json, "by");
    addStringOrNull(json, move.kind == MoveKind::replace ? move.by : "");
    addField(json, "case");
    addJsonString(json, move.textbookCase);
    json += ",\"names\":{";
    for (std::size_t i = 0; i < move.caseNames.size(); ++i) {
        json += i == 0 ? "" : ",";
        addJsonString(json, move.caseNames[i].first);
        json += ':';
        addJsonString(json, move.caseNames[i].second);
    }
    json += '}';
    addField(json, "says");
    addJsonString(json, move.says);
    addField(json, "changes");
    addChanges(json, madeOn, move.tree);
    json += '}';
}

// The statement's form, as the Action is named in statement.h.
const char* formName(Action action)
{
    switch (action) {
    case Action::subscriptAssign:
        return "subscriptAssign";
    case Action::subscript:
        return "subscript";
    case Action::insert:
        return "insert";
    case Action::insertOrAssign:
        return "insertOrAssign";
    case Action::emplace:
        return "emplace";
    case Action::tryEmplace:
        return "tryEmplace";
    case Action::at:
        return "at";
    case Action::atAssign:
        return "atAssign";
    case Action::find:
        return "find";
    case Action::count:
        return "count";
    case Action::lowerBound:
        return "lowerBound";
    case Action::upperBound:
        return "upperBound";
    case Action::erase:
        return "erase";
    case Action::clear:
        return "clear";
    case Action::size:
        return "size";
    case Action::empty:
        return "empty";
    case Action::displayRoster:
        return "displayRoster";
    case Action::help:
        return "help";
    case Action::quit:
        return "quit";
    case Action::blank:
        return "blank";
    case Action::notUnderstood:
        return "notUnderstood";
    }
    return "";
}

const char* roleName(Role role)
{
    switch (role) {
    case Role::inserted:
        return "inserted";
    case Role::found:
        return "found";
    case Role::heir:
        return "heir";
    case Role::parent:
        return "parent";
    case Role::compared:
        return "compared";
    case Role::none:
        break;
    }
    return nullptr;
}

void addStrings(std::string& json, const std::vector<std::string>& texts)
{
    json += '[';
    for (std::size_t i = 0; i < texts.size(); ++i) {
        json += i == 0 ? "" : ",";
        addJsonString(json, texts[i]);
    }
    json += ']';
}

} // namespace

void addTreeJson(std::string& json, const Tree& tree)
{
    json += "{\"root\":";
    addNode(json, tree, tree.root);
    json += '}';
}

void addReadTreeJson(std::string& json, const std::string& error, const Tree& tree)
{
    if (error.empty()) {
        addTreeJson(json, tree);
        return;
    }
    json += "{\"error\":";
    addJsonString(json, error);
    json += '}';
}

void addRecordJson(std::string& json, const StatementRecord& record)
{
    const Statement& statement = record.statement;
    json += "{\"form\":";
    addJsonWord(json, record.start ? "start" : formName(statement.action));
    addField(json, "line");
    addJsonString(json, record.line);
    addField(json, "name");
    addStringOrNull(json, record.nameLiteral.empty() ? "" : statement.name);
    addField(json, "nameLiteral");
    addStringOrNull(json, record.nameLiteral);
    addField(json, "grade");
    addStringOrNull(json, record.gradeLiteral.empty() ? "" : std::string(1, statement.grade));
    addField(json, "gradeLiteral");
    addStringOrNull(json, record.gradeLiteral);
    addField(json, "shows");
    addJsonString(json, record.shows);
    addField(json, "answer");
    addStringOrNull(json, record.answer);
    addField(json, "refusal");
    addStringOrNull(json, record.refusal.reason);
    addField(json, "refusalAt");
    json += record.refusal.pointsAtByte ? std::to_string(record.refusal.at) : "null";
    addField(json, "compared");
    addStrings(json, record.compared);
    addField(json, "rule");
    addJsonWord(json, searchRuleName(record.rule));
    addField(json, "library");
    addJsonWord(json, standardLibrary());
    addField(json, "changed");
    json += record.changed ? "true" : "false";
    addField(json, "gradeBefore");
    addStringOrNull(json, record.gradeBefore);
    addField(json, "gradeAfter");
    addStringOrNull(json, record.gradeAfter);
    addField(json, "before");
    if (record.beforeRead) {
        addTreeJson(json, record.before);
    } else {
        json += "null";
    }
    json += ",\"moves\":[";
    for (std::size_t i = 0; i < record.moves.size(); ++i) {
        json += i == 0 ? "" : ",";
        addMove(json, record.moves[i], i == 0 ? record.before : record.moves[i - 1].tree);
    }
    json += ']';
    addField(json, "unchecked");
    addJsonString(json, record.unchecked);
    addField(json, "after");
    addReadTreeJson(json, record.afterError, record.after);
    addField(json, "interest");
    if (record.role == Role::none) {
        json += "null";
    } else {
        json += "{\"key\":";
        addJsonString(json, record.interest);
        addField(json, "role");
        addJsonWord(json, roleName(record.role));
        json += '}';
    }
    addField(json, "size");
    json += std::to_string(record.size);
    addField(json, "height");
    json += std::to_string(record.height);
    json += '}';
}
