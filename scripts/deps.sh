#!/usr/bin/env bash
# Makes sure the Debian packages that building and testing need are installed.
# As root it installs what is missing; otherwise it prints the commands to run
# and fails. Quiet when everything is there already.
#   deps.sh build   only what the CMake build of the program needs (make build)
#   deps.sh         that and everything the tests and the other builds need
# libedit-dev gives map-explore its line editing: the build goes on without
# it, with a line that says so, where it cannot be installed.
set -euo pipefail

build_packages=(cmake make g++ libedit-dev)
test_packages=(
    dpkg-dev lintian groff-base
    libgtest-dev libgmock-dev
    python3 python3-pytest
    valgrind clang-format clang-tidy cppcheck
    tmux libedit-dev
    clang libc++-dev libc++abi-dev
    g++-mingw-w64-i686 binutils-mingw-w64-i686
    wine wine32:i386
    emscripten node-acorn brotli
    chromium chromium-driver python3-selenium
    webkit2gtk-driver xvfb firefox-esr
    nginx libnginx-mod-http-brotli-static
)

# Without dpkg there are no Debian packages to ask about: the build needs
# only its commands, and the tests need Debian.
if ! command -v dpkg-query >/dev/null 2>&1; then
    if [ "${1:-all}" != build ]; then
        echo "map-lesson: the tests and the other builds need Debian 12 or newer" >&2
        exit 1
    fi
    missing=()
    for command in cmake make "${CXX:-c++}"; do
        command -v "$command" >/dev/null 2>&1 || missing+=("$command")
    done
    [ ${#missing[@]} -eq 0 ] && exit 0
    echo "map-lesson: missing ${missing[*]}; install them with your system's package manager" >&2
    exit 1
fi

packages=("${build_packages[@]}")
if [ "${1:-all}" != build ]; then
    packages+=("${test_packages[@]}")
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

# wine32 is a 32-bit package: dpkg must know the i386 architecture first.
commands=()
if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    commands+=("dpkg --add-architecture i386")
fi
commands+=("apt-get update" "apt-get install -y ${missing[*]}")

if [ "$(id -u)" -ne 0 ] && [ "${missing[*]}" = libedit-dev ] && [ "${1:-all}" = build ]; then
    echo "map-lesson: map-explore is built without line editing; for it, as root:" \
        "apt-get install -y libedit-dev" >&2
    exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "map-lesson: missing Debian packages; as root, run:" >&2
    printf '  %s\n' "${commands[@]}" >&2
    exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
for command in "${commands[@]}"; do
    $command >/dev/null
done
