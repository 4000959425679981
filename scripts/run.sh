#!/bin/sh
# Builds Gleaner (release) and starts it.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh libarchive-dev libicu-dev libsqlite3-dev libpoppler-cpp-dev libexpat1-dev
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DGLEANER_TESTS=OFF >/dev/null
cmake --build build/release --target gleaner -j"$(nproc)"
exec build/release/app/gleaner
