#!/bin/sh
# Prints the compiler options that give `make explore` line editing, when
# libedit is there: a tiny program with its header is compiled and linked
# with it first. Prints nothing without libedit (Debian: apt install
# libedit-dev), and map-explore is then built without line editing.
#   libedit-flags.sh COMPILER
compiler=$1
folder=$(mktemp -d) || exit 0
trap 'rm -rf "$folder"' EXIT
printf '#include <histedit.h>\nint main() { return el_init("x", 0, 0, 0) == 0; }\n' \
    > "$folder/check.cpp"
if "$compiler" -o "$folder/check" "$folder/check.cpp" -ledit >/dev/null 2>&1; then
    echo "-DMAP_EXPLORE_LIBEDIT -ledit"
fi
