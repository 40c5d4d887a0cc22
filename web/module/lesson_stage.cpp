// The lesson's records, for the page, from map-explore's module: a hidden
// run of it keeps the shadow of the lesson's map (lesson_shadow.h), while
// its own main waits for a line that never comes. At each pause the page
// hands over the lesson's pause (its real tree) and the statements that
// ran since the pause before, and gets their records back, checked.
#include "lesson_shadow.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

// The pause as the lesson's module wrote it, on the first line, then the
// stage's statements, one a line: the page writes their bytes here.
static std::string stageInput;

extern "C" EMSCRIPTEN_KEEPALIVE char* lessonStageRoom(std::size_t size)
{
    stageInput.assign(size, '\0');
    return stageInput.data();
}

// The stage's records as JSON, valid until the next call; `first` for the
// first pause of a run of the lesson, whose map starts empty.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lessonStageJson(int first)
{
    static std::string json;
    json.clear();
    if (first != 0) {
        startShadow();
    }
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from <= stageInput.size()) {
        const std::size_t end = std::min(stageInput.find('\n', from), stageInput.size());
        lines.push_back(stageInput.substr(from, end - from));
        from = end + 1;
    }
    const std::string pause = lines.front();
    lines.erase(lines.begin());
    addShadowStageJson(json, runShadowStage(pause, lines));
    return json.c_str();
}
