# Builds with clang++ and LLVM's own C++ library, libc++ (Debian's clang,
# libc++-dev and libc++abi-dev): the compiler and library macOS learners have.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
# CMake passes the C++ flags when linking too, so this one switch picks the
# library everywhere. DWARF 4, because valgrind 3.19 cannot read the DWARF 5
# that clang 14 writes by default.
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++ -gdwarf-4")
