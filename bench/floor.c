/* The floor for what one lesson can cost: read four keys, then write the
 * whole text in one system call. Nothing less does the same job. */
#include "lesson_text.h"

#include <unistd.h>

int main(void)
{
    char key = 0;
    for (int wait = 0; wait < 4; ++wait) {
        if (read(STDIN_FILENO, &key, 1) != 1) {
            break;
        }
    }
    const size_t size = sizeof lessonText - 1;
    return write(STDOUT_FILENO, lessonText, size) == (ssize_t)size ? 0 : 1;
}
