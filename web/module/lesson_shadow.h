// The lesson's statements run again, stage by stage, on map-explore's own
// roster: the shadow of the lesson's map, which makes for each of them the
// record that an explorer statement gets (explore/record.h). The lesson's
// map itself is left alone: what runs on it is the lesson's own code.
#pragma once

#include "record.h"

#include <string>
#include <vector>

// What one stage of the lesson (the lines between two of its pauses) did,
// as the shadow ran it: each statement's record, in program order, and
// whether the shadow's tree after them is the lesson's own tree at the
// pause, node by node. Only then are the records the lesson's.
struct ShadowStage {
    std::vector<StatementRecord> records;
    bool matches = false;
};

// Empties the shadow, as the lesson's map is when main starts.
void startShadow();

// Runs the stage's `lines` (map-explore statements, as the page's build
// found them in main) on the shadow, up to one that throws, as the
// program leaves its block there; then compares the shadow's tree with the
// lesson's tree at the pause, `pause` as the lesson's module writes it
// (web/module/lesson_tree.cpp: its tree first, by the same writer). A line
// refused, or a tree that differs, leaves `matches` false.
ShadowStage runShadowStage(const std::string& pause, const std::vector<std::string>& lines);

// The stage as JSON: {"records": [record, ...]} where it matches, else
// {"records": null}.
void addShadowStageJson(std::string& json, const ShadowStage& stage);
