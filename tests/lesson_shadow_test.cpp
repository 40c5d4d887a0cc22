// The records of the lesson's own statements, made on map-explore's roster
// as the page's lesson shows them: each stage's records are given only
// when the shadow's tree is the lesson's map's real tree at the pause, and
// each record's tree after is that of the lesson's map after the same
// statement.
#include "lesson_shadow.h"
#include "record_json.h"
#include "tree_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// A map of the lesson's own type (src/roster.h), run as src/main.cpp runs it.
using LessonMap = std::map<std::string, char>;

} // namespace

#if defined(_LIBCPP_VERSION)
// libc++'s tree is a private member of the map: named once, here.
template struct treeReading::ReachTree<LessonMap, &LessonMap::__tree_>;
#endif

namespace {

std::string treeText(const Tree& tree)
{
    std::string json;
    addTreeJson(json, tree);
    return json;
}

std::string treeOf(const LessonMap& lesson)
{
    Tree tree;
    EXPECT_EQ(treeReading::readTree(lesson, tree), "");
    return treeText(tree);
}

// The lesson's map at a pause, as the lesson's module writes it: its tree
// first.
std::string pauseOf(const LessonMap& lesson)
{
    return "{\"tree\":" + treeOf(lesson) + ",\"size\":" + std::to_string(lesson.size()) + "}";
}

// One statement of the lesson: as map-explore reads it, and as the lesson's
// code runs it on its own map.
struct Step {
    std::string line;
    std::function<void(LessonMap&)> run;
};

Step subscript(const std::string& name, char grade)
{
    return {"roster[\"" + name + "\"] = '" + std::string(1, grade) + "';",
        [name, grade](LessonMap& lesson) { lesson[name] = grade; }};
}

Step listing()
{
    return {"displayRoster();", [](LessonMap& /*lesson*/) {}};
}

// The lesson's stages, the statements between two pauses, as the page's
// build finds them in src/main.cpp.
const std::vector<std::vector<Step>> lessonStages = {
    {},
    {subscript("Tessa Quill", 'B'), subscript("Bea Okon", 'A'), subscript("Milo Ferris", 'C'),
        subscript("Hanne Solberg", 'A'), subscript("Kwame Ito", 'B'), subscript("Dario Venn", 'D'),
        listing()},
    {subscript("Milo Ferris", 'B'), listing()},
    {{"roster.erase(\"Milo Ferris\");", [](LessonMap& lesson) { lesson.erase("Milo Ferris"); }}},
    {listing()},
};

std::vector<std::string> linesOf(const std::vector<Step>& steps)
{
    std::vector<std::string> lines(steps.size());
    std::transform(
        steps.begin(), steps.end(), lines.begin(), [](const Step& step) { return step.line; });
    return lines;
}

// The statement's record is the lesson's: its line, and its tree after is
// the lesson's map's after the same statement.
void expectTheLessons(const StatementRecord& record, const Step& step, const std::string& tree)
{
    SCOPED_TRACE(record.line);
    EXPECT_EQ(record.line, step.line);
    EXPECT_EQ(record.refusal.reason, "");
    EXPECT_EQ(record.afterError, "");
    EXPECT_EQ(treeText(record.after), tree);
}

// Runs the stage on the lesson's map and on the shadow: the shadow's records
// are given, one a statement, each the lesson's.
void expectStageGiven(const std::vector<Step>& steps, LessonMap& lesson)
{
    std::vector<std::string> trees;
    trees.reserve(steps.size());
    for (const Step& step : steps) {
        step.run(lesson);
        trees.push_back(treeOf(lesson));
    }
    const ShadowStage stage = runShadowStage(pauseOf(lesson), linesOf(steps));
    EXPECT_TRUE(stage.matches);
    ASSERT_EQ(stage.records.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        expectTheLessons(stage.records[i], steps[i], trees[i]);
    }
    std::string json;
    addShadowStageJson(json, stage);
    EXPECT_EQ(json.rfind("{\"records\":[", 0), 0U) << json;
}

TEST(LessonShadow, EachStageGivesItsRecordsAndEachTreeIsTheLessonsOwn)
{
    startShadow();
    LessonMap lesson;
    for (const std::vector<Step>& steps : lessonStages) {
        expectStageGiven(steps, lesson);
    }
}

// An insert's record: the node it attached, its moves checked against the
// tree after; the first insert searched an empty map, each after it
// compared names.
void expectInserted(const StatementRecord& record, bool first)
{
    SCOPED_TRACE(record.line);
    EXPECT_TRUE(record.changed);
    EXPECT_EQ(record.unchecked, "");
    ASSERT_FALSE(record.moves.empty());
    EXPECT_EQ(treeText(record.moves.back().tree), treeText(record.after));
    EXPECT_EQ(record.compared.empty(), first);
}

// A whole listing of `entries` goes down and up each of the tree's n - 1
// edges once, and last up from the root to roster.end().
void expectWholeWalk(const StatementRecord& listed, std::size_t entries)
{
    EXPECT_TRUE(listed.walks);
    EXPECT_EQ(listed.walkUnchecked, "");
    EXPECT_EQ(listed.walkedEntries, entries);
    EXPECT_EQ(listed.treeEdges, entries - 1);
    EXPECT_EQ(listed.walked.size(), 2 * (entries - 1) + 1);
}

TEST(LessonShadow, TheLessonsInsertsHaveTheirMovesAndTheListingItsWalk)
{
    constexpr std::size_t students = 6;
    startShadow();
    LessonMap lesson;
    for (const Step& step : lessonStages[1]) {
        step.run(lesson);
    }
    const ShadowStage stage = runShadowStage(pauseOf(lesson), linesOf(lessonStages[1]));
    ASSERT_TRUE(stage.matches);
    ASSERT_EQ(stage.records.size(), students + 1);
    for (std::size_t i = 0; i < students; ++i) {
        expectInserted(stage.records[i], i == 0);
    }
    EXPECT_TRUE(stage.records[1].compared == std::vector<std::string>{"Tessa Quill"});
    expectWholeWalk(stage.records.back(), students);
}

// Shadow and lesson part ways: a statement that the shadow was not given, a
// grade that differs, a line that map-explore refuses. None gives records.
TEST(LessonShadow, AStageThatIsNotTheLessonsGivesNoRecords)
{
    struct Case {
        const char* what;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"one insert left out", {R"(roster["Tessa Quill"] = 'B';)"}},
        {"another grade", {R"(roster["Tessa Quill"] = 'B';)", R"(roster["Bea Okon"] = 'C';)"}},
        {"a refused line",
            {R"(roster["Tessa Quill"] = 'B';)", R"(roster.fnd("Bea Okon");)",
                R"(roster["Bea Okon"] = 'A';)"}},
    };
    LessonMap lesson;
    lesson["Tessa Quill"] = 'B';
    lesson["Bea Okon"] = 'A';
    for (const Case& one : cases) {
        SCOPED_TRACE(one.what);
        startShadow();
        const ShadowStage stage = runShadowStage(pauseOf(lesson), one.lines);
        EXPECT_FALSE(stage.matches);
        std::string json;
        addShadowStageJson(json, stage);
        EXPECT_EQ(json, "{\"records\":null}");
    }
}

// A statement that throws ends the stage, as it ends the program's block:
// what follows it in the source never ran.
TEST(LessonShadow, AThrowEndsTheStage)
{
    startShadow();
    LessonMap lesson;
    lesson["Tessa Quill"] = 'B';
    const ShadowStage stage = runShadowStage(pauseOf(lesson),
        {R"(roster["Tessa Quill"] = 'B';)", R"(roster.at("Nobody");)",
            R"(roster["Bea Okon"] = 'A';)"});
    EXPECT_TRUE(stage.matches);
    ASSERT_EQ(stage.records.size(), 2U);
    EXPECT_EQ(stage.records[1].thrown, "std::out_of_range");
}

} // namespace
