// Preloaded into the lesson to make one chosen allocation fail: allocation
// number FAIL_NEW_AT (counting from 1) throws std::bad_alloc, as it would
// when memory runs out.
#include <cstdlib>
#include <new>

namespace {

long countdown()
{
    const char* failAt = std::getenv("FAIL_NEW_AT");
    return failAt != nullptr ? std::atol(failAt) : 0;
}

long remaining = countdown();

} // namespace

void* operator new(std::size_t size)
{
    if (remaining > 0 && --remaining == 0) {
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size != 0 ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t /*size*/) noexcept
{
    std::free(memory);
}
