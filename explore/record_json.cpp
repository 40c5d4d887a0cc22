/*
 * Writes a StatementRecord as one JSON object, appending piece by piece to a string that the
 * caller owns. addRecordJson sets down the fields in a fixed order and hands trees, moves and
 * iterators to helpers, which use addField for the comma and name of a field and addJsonString for
 * text that needs escaping. Some helpers leave an object open for their caller to finish, so the
 * order of calls is what keeps braces and commas matched. The trees before and after are written
 * whole, while a move adds just its difference from the tree it was made on.
 */
#include "record_json.h"

#include "literals.h"
#include "moves.h"
#include "search_rule.h"

#include <algorithm>
#include <cstddef>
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

// Appends the text as a quoted JSON string. Bytes from 0x80 up are copied as they stand, so the
// result is valid UTF-8 only if the text is.
void addJsonString(std::string& json, const std::string& text)
{
    json += '"';
    for (const char byte : text) {
        // Where char is signed, a byte such as 0xc3 is negative and would pass for a control
        // character below; as unsigned char it is 195 and is copied.
        const auto value = static_cast<unsigned char>(byte);
        if (byte == '"' || byte == '\\') {
            json += '\\';
            json += byte;
        } else if (value < firstPrintable) {
            json += "\\u00";
            json += hexDigits[(value >> halfBits) & halfMask];
            json += hexDigits[value & halfMask];
        } else {
            json += byte;
        }
    }
    json += '"';
}

// For fixed words from the code, not for a learner's text: nothing is escaped here. A null pointer
// becomes a bare null, which lets the callers pass nullptr for a field that does not apply.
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
    // The leading comma means that an object's first field cannot come through here; the callers
    // write that one by hand together with the opening brace. The name is not escaped.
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
    // Leaves the object open: the caller adds "left" and "right", as whole nodes in addNode or as
    // keys in addChanges, and then the closing brace.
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
    // Recurses once for each level, so the depth of calls follows the height of the tree, and the
    // children end up nested inside their parent's object.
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

// Gives a pointer so that an empty place (nullptr) stays distinct from a node whose key is "". It
// points into the tree's own nodes and holds only while they stay put.
const std::string* keyAt(const Tree& tree, int index)
{
    return index < 0 ? nullptr : &tree.nodes[static_cast<std::size_t>(index)].key;
}

// Two empty places are the same, and an empty place never equals a node. Two nodes are compared by
// their text, because the pointers come from different trees and their addresses would differ even
// for one name.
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
    // Take A as the root, B to its right and C to the right of B. Rotating left at A writes root
    // "B" and the nodes A (right child now null) and B (left child now "A"); C keeps its colour
    // and children and is left out, and "gone" stays empty.
    json += "{\"root\":";
    addKeyAt(json, after, after.root);
    json += ",\"nodes\":[";
    bool first = true;
    for (const TreeNode& node : after.nodes) {
        // Nodes are matched by key, not by index, so the two trees may store them in different
        // orders. Each match is a linear search, which makes the whole comparison quadratic in the
        // number of nodes.
        const auto old = std::find_if(before.nodes.begin(), before.nodes.end(),
            [&node](const TreeNode& then) { return then.key == node.key; });
        // The test against end() has to come first: a newly attached node has no old entry to
        // read, and falls through to be written.
        if (old != before.nodes.end() && old->grade == node.grade && old->red == node.red
            && sameKey(keyAt(before, old->left), keyAt(after, node.left))
            && sameKey(keyAt(before, old->right), keyAt(after, node.right))) {
            continue;
        }
        // Tracks whether a node has been written, not whether one has been visited: unchanged
        // nodes are skipped, so testing for the first position could leave a stray comma.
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
    // Starts afresh for the second array, which has commas of its own.
    first = true;
    for (const TreeNode& node : before.nodes) {
        const bool kept = std::any_of(after.nodes.begin(), after.nodes.end(),
            [&node](const TreeNode& now) { return now.key == node.key; });
        if (!kept) {
            json += first ? "" : ",";
            first = false;
            addJsonString(json, node.key);
        }
    }
    json += "]}";
}

// There is no default case, so a compiler can warn when a new MoveKind is given no word here; the
// return after the switch covers a value outside the enum.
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
    // Parent and side mean something for an attach alone, and are null for the other kinds. An
    // attach at the root has a null parent too, but its side says "root".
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
    // `red` is false by default, so without the test of the kind a rotation would be written as if
    // it coloured its node black.
    addJsonWord(json, move.kind != MoveKind::recolor ? nullptr : move.red ? "red" : "black");
    addField(json, "by");
    addStringOrNull(json, move.kind == MoveKind::replace ? move.by : "");
    addField(json, "case");
    addJsonString(json, move.textbookCase);
    json += ",\"names\":{";
    // Becomes an object from each part's name to the node that plays it; an empty place stays ""
    // here, not null.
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
    case Action::iteratorSet:
        return "iteratorSet";
    case Action::iteratorRead:
        return "iteratorRead";
    case Action::iteratorGradeAssign:
        return "iteratorGradeAssign";
    case Action::iteratorCompare:
        return "iteratorCompare";
    case Action::iteratorErase:
        return "iteratorErase";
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

// Role::none gives nullptr, though addRecordJson writes null for the whole interest before it
// would ask for that word.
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

const char* hopName(HopDirection direction)
{
    switch (direction) {
    case HopDirection::up:
        return "up";
    case HopDirection::downLeft:
        return "down-left";
    case HopDirection::downRight:
        return "down-right";
    }
    return "";
}

// The walk that the statement's iterator made, each hop with the key it
// reached (null for roster.end()), as checked against the real iterator
// (empty where it was not shown, and walkUnchecked says why), the key it
// started from (null for roster.end()), the iterator it moved, and for
// displayRoster the entries it visited and the tree's edges; and each of
// the learner's iterators with the key it points to (null for roster.end(),
// and for one made invalid) and whether it may be used.
void addIteratorFields(std::string& json, const StatementRecord& record)
{
    json += ",\"walked\":[";
    for (std::size_t i = 0; i < record.walked.size(); ++i) {
        const Hop& hop = record.walked[i];
        json += i == 0 ? "{\"hop\":" : ",{\"hop\":";
        addJsonWord(json, hopName(hop.direction));
        addField(json, "key");
        // `toEnd` decides, whatever the hop's key holds, so the hop to roster.end() is written as
        // null.
        addStringOrNull(json, hop.toEnd ? "" : hop.key);
        json += '}';
    }
    json += ']';
    addField(json, "walkUnchecked");
    addJsonString(json, record.walkUnchecked);
    addField(json, "walkFrom");
    // A start is given only with a walk to go with it. Null can thus mean no walk shown or a start
    // at roster.end(); whether "walked" is empty tells the two apart.
    addStringOrNull(json, record.walked.empty() ? "" : record.walkFrom);
    addField(json, "walkIterator");
    addStringOrNull(json, record.walkIterator);
    addField(json, "walkBack");
    json += record.walkBack ? "true" : "false";
    addField(json, "walkedEntries");
    json += std::to_string(record.walkedEntries);
    addField(json, "treeEdges");
    json += std::to_string(record.treeEdges);
    json += ",\"iterators\":[";
    for (std::size_t i = 0; i < record.iterators.size(); ++i) {
        const IteratorShown& iterator = record.iterators[i];
        json += i == 0 ? "{\"name\":" : ",{\"name\":";
        addJsonString(json, iterator.name);
        addField(json, "key");
        // `atEnd` is not written as a field: a reader tells roster.end() by a null key with
        // "valid" true. This relies on the key being left "" for an iterator at the end.
        addStringOrNull(json, iterator.key);
        addField(json, "valid");
        json += iterator.valid ? "true" : "false";
        json += '}';
    }
    json += ']';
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

// An empty tree is {"root":null}, which differs from the bare null written for a tree that was not
// read.
void addTreeJson(std::string& json, const Tree& tree)
{
    json += "{\"root\":";
    addNode(json, tree, tree.root);
    json += '}';
}

// The reader tells the two forms apart by their one field, "root" or "error"; with an error the
// tree is not looked at.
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

// Appends one complete object and leaves what is already in `json` alone, so a caller can place
// records one after another with its own separators.
void addRecordJson(std::string& json, const StatementRecord& record)
{
    const Statement& statement = record.statement;
    json += "{\"form\":";
    // A start record comes from no line, so its statement's action is passed over rather than
    // named.
    addJsonWord(json, record.start ? "start" : formName(statement.action));
    addField(json, "line");
    addJsonString(json, record.line);
    addField(json, "name");
    addStringOrNull(json, record.nameLiteral.empty() ? "" : statement.name);
    addField(json, "nameLiteral");
    addStringOrNull(json, record.nameLiteral);
    addField(json, "grade");
    // The grade is a char and has some value even when the statement gives none, so the literal,
    // "" in that case, decides whether it is written.
    addStringOrNull(json, record.gradeLiteral.empty() ? "" : std::string(1, statement.grade));
    addField(json, "gradeLiteral");
    addStringOrNull(json, record.gradeLiteral);
    addField(json, "shows");
    addJsonString(json, record.shows);
    addField(json, "answer");
    addStringOrNull(json, record.answer);
    addField(json, "answerIsEnd");
    json += record.answerIsEnd ? "true" : "false";
    addField(json, "thrown");
    addStringOrNull(json, record.thrown);
    addField(json, "refusal");
    addStringOrNull(json, record.refusal.reason);
    addField(json, "refusalAt");
    // An offset of 0 is both the default and a real place, the first byte of the line, so the flag
    // has to tell them apart.
    json += record.refusal.pointsAtByte ? std::to_string(record.refusal.at) : "null";
    addField(json, "compared");
    addStrings(json, record.compared);
    json += ",\"comparedOrder\":[";
    // Runs in step with "compared", entry for entry: a name found at the third node after going
    // right and then left gives [1,-1,0].
    for (std::size_t i = 0; i < record.comparedOrder.size(); ++i) {
        json += (i == 0 ? "" : ",") + std::to_string(record.comparedOrder[i]);
    }
    json += ']';
    addField(json, "rule");
    addJsonWord(json, searchRuleName(record.rule));
    // The member that searched, whichever library ran it: a refused line
    // ran none.
    addField(json, "search");
    const bool ran = !record.start && record.refusal.reason.empty();
    addJsonWord(json, ran ? searchMember(searchingAction(statement)) : nullptr);
    addField(json, "library");
    addJsonWord(json, standardLibrary());
    addField(json, "changed");
    json += record.changed ? "true" : "false";
    addField(json, "gradeBefore");
    addStringOrNull(json, record.gradeBefore);
    addField(json, "gradeAfter");
    addStringOrNull(json, record.gradeAfter);
    addField(json, "before");
    // An unread tree is null, so that it is not taken for the tree of an empty map.
    if (record.beforeRead) {
        addTreeJson(json, record.before);
    } else {
        json += "null";
    }
    json += ",\"moves\":[";
    for (std::size_t i = 0; i < record.moves.size(); ++i) {
        json += i == 0 ? "" : ",";
        // Each move is compared with the tree that the move before it left, and the first with the
        // tree before the statement. Changes therefore have to be applied in order from "before";
        // skipping one gives a wrong tree. recordMoves fills in moves only when that tree was
        // read.
        addMove(json, record.moves[i], i == 0 ? record.before : record.moves[i - 1].tree);
    }
    json += ']';
    addField(json, "unchecked");
    addJsonString(json, record.unchecked);
    addField(json, "movesLine");
    addStringOrNull(json, movesLine(record));
    addField(json, "after");
    addReadTreeJson(json, record.afterError, record.after);
    addField(json, "interest");
    // The role decides, not the key: recordInterest sets both together, and leaves the role at
    // none when no node of the tree after fits.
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
    // Has to come before the closing brace: it adds its fields, each with a leading comma, to the
    // object still open here.
    addIteratorFields(json, record);
    json += '}';
}
