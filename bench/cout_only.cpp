// The C++ runtime's own share of a lesson: the same text through std::cout
// and four keys through std::cin, with no map. Linked like map-lesson.
#include "lesson_text.h"

#include <iostream>

int main()
{
    for (int wait = 0; wait < 4; ++wait) {
        std::cin.get();
    }
    std::cout << lessonText;
    return 0;
}
