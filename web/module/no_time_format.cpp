// The C library's time formatting, for the page's modules, which write no
// date or time: libc++'s time facet names strftime_l, and that reference
// alone would carry Emscripten's strftime, written in JavaScript, into every
// runtime script the page fetches. Here both write nothing and return 0,
// which strftime returns when the text does not fit: no program of this
// project ever asks for it (std::put_time and the like are not used).
#include <clocale>
#include <cstddef>
#include <ctime>

extern "C" std::size_t strftime(
    char* /*text*/, std::size_t /*room*/, const char* /*format*/, const std::tm* /*time*/)
{
    return 0;
}

extern "C" std::size_t strftime_l(char* /*text*/, std::size_t /*room*/, const char* /*format*/,
    const std::tm* /*time*/, locale_t /*locale*/)
{
    return 0;
}
