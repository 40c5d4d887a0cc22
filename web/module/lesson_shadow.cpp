#include "lesson_shadow.h"

#include "explorer.h"
#include "record_json.h"

#include <cstddef>
#include <string>
#include <vector>

void startShadow()
{
    roster.clear();
}

namespace {

// Whether the lesson's tree at the pause is the shadow's: both written by
// the one writer of a tree (record_json.h), each node's key, grade, color
// and children in the same order, so that the same tree gives the same
// text and any difference a different one.
bool sameTree(const std::string& pause, const Tree& shadow)
{
    std::string expected = "{\"tree\":";
    addTreeJson(expected, shadow);
    // The tree's object ends there: the pause's next field follows.
    expected += ',';
    return pause.compare(0, expected.size(), expected) == 0;
}

} // namespace

ShadowStage runShadowStage(const std::string& pause, const std::vector<std::string>& lines)
{
    ShadowStage stage;
    bool refused = false;
    for (const std::string& line : lines) {
        stage.records.push_back(runStatement(line));
        const StatementRecord& record = stage.records.back();
        if (!record.refusal.reason.empty()) {
            // The lesson's statement is not one that map-explore runs: its
            // record would not be the lesson's.
            refused = true;
            break;
        }
        if (!record.thrown.empty()) {
            break;
        }
    }
    Tree shadow;
    stage.matches = !refused && readRosterTree(shadow).empty() && sameTree(pause, shadow);
    return stage;
}

void addShadowStageJson(std::string& json, const ShadowStage& stage)
{
    json += "{\"records\":";
    if (!stage.matches) {
        json += "null}";
        return;
    }
    json += '[';
    for (std::size_t i = 0; i < stage.records.size(); ++i) {
        json += i == 0 ? "" : ",";
        addRecordJson(json, stage.records[i]);
    }
    json += "]}";
}
