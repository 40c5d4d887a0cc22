// What the C library would bring into the page's modules though neither
// program ever uses it. libc++'s locale holds every facet of the standard,
// and its facets name these functions: the time facet strftime_l, the
// number facets strtod_l and its kin (to read a floating-point number) and
// vsscanf (to read a pointer). Those names alone would carry Emscripten's
// strftime, written in JavaScript, into each runtime script, and into each
// binary the C library's reader of floating-point text, with its 128-bit
// arithmetic: a sixth of the lesson's module. The lesson and map-explore
// write no date or time and read no number of those kinds (std::cin.get()
// and the explorer's own reader of a statement read characters), so here
// each does nothing, and answers as it does for a text it cannot take:
// strftime writes nothing and returns 0, as when the text does not fit; a
// strtod reads no number, returns 0 and leaves the end at the start;
// vsscanf matches nothing and returns EOF.
#include <clocale>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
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

namespace {

template <class Number>
Number noNumberRead(const char* text, char** end)
{
    if (end != nullptr) {
        *end = const_cast<char*>(text);
    }
    return 0;
}

} // namespace

extern "C" float strtof(const char* text, char** end)
{
    return noNumberRead<float>(text, end);
}

extern "C" double strtod(const char* text, char** end)
{
    return noNumberRead<double>(text, end);
}

extern "C" long double strtold(const char* text, char** end)
{
    return noNumberRead<long double>(text, end);
}

extern "C" float strtof_l(const char* text, char** end, locale_t /*locale*/)
{
    return noNumberRead<float>(text, end);
}

extern "C" double strtod_l(const char* text, char** end, locale_t /*locale*/)
{
    return noNumberRead<double>(text, end);
}

extern "C" long double strtold_l(const char* text, char** end, locale_t /*locale*/)
{
    return noNumberRead<long double>(text, end);
}

extern "C" int vsscanf(const char* /*text*/, const char* /*format*/, std::va_list /*values*/)
{
    return EOF;
}
