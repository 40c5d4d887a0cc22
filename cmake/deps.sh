#!/usr/bin/env bash
# Makes sure the Debian packages that building and testing need are installed.
# As root it installs what is missing; otherwise it prints the commands to run
# and fails. Quiet when everything is there already.
set -euo pipefail

packages=(
    cmake make g++
    libgtest-dev libgmock-dev
    python3 python3-pytest
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

commands=("apt-get update" "apt-get install -y ${missing[*]}")

if [ "$(id -u)" -ne 0 ]; then
    echo "map-lesson: missing Debian packages; as root, run:" >&2
    printf '  %s\n' "${commands[@]}" >&2
    exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
