#!/bin/sh
# Makes sure that `make run` and `make explore` have their C++ compiler, the
# one thing they need besides make. On Debian and Ubuntu, as root, it installs
# g++; anywhere else it says in one line what is missing and how to get it,
# and fails.
#   need-compiler.sh COMPILER [TARGET]   (TARGET: the make target, default run)
compiler=$1
target=${2:-run}
command -v "$compiler" >/dev/null 2>&1 && exit 0

if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing: g++"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update >/dev/null && apt-get install -y g++ >/dev/null
    command -v "$compiler" >/dev/null 2>&1 && exit 0
fi

echo "map-lesson: no C++ compiler ($compiler) found; install one and make" \
    "(Debian/Ubuntu: apt install g++ make; macOS: xcode-select --install;" \
    "Fedora: dnf install gcc-c++ make), or name yours with make $target CXX=..." >&2
exit 1
