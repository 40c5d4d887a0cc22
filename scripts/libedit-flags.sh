#!/bin/sh
# Prints the compiler options that give `make explore` line editing, when
# libedit is there: a tiny program with its header is compiled and linked
# with it first. Prints nothing without libedit, and map-explore is then
# built without line editing.
#   libedit-flags.sh COMPILER           the options, or nothing
#   libedit-flags.sh COMPILER install   on Debian and Ubuntu, as root,
#                                       installs libedit-dev when it is
#                                       missing; elsewhere does nothing
compiler=$1
folder=$(mktemp -d) || exit 0
trap 'rm -rf "$folder"' EXIT
printf '#include <histedit.h>\nint main() { return el_init("x", 0, 0, 0) == 0; }\n' \
    > "$folder/check.cpp"
links() {
    "$compiler" -o "$folder/check" "$folder/check.cpp" -ledit >/dev/null 2>&1
}
if [ "${2:-}" = install ]; then
    if ! links && [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
        echo "Installing: libedit-dev"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update >/dev/null && apt-get install -y libedit-dev >/dev/null
    fi
    exit 0
fi
if links; then
    echo "-DMAP_EXPLORE_LIBEDIT -ledit"
fi
