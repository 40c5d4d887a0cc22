# The front door: each target hands over to a CMake preset (see CMakePresets.json).
#   make run    build the lesson and run it in this terminal
#   make build  build the lesson into build/release
#   make test   install what the tests need, build everything, run every test

TEST_PRESETS := release debug

.PHONY: run build test deps

run: build
	./build/release/map-lesson

build:
	@test -f build/release/CMakeCache.txt || cmake --preset release
	cmake --build --preset release

deps:
	@bash cmake/deps.sh

test: deps
	@set -e; for preset in $(TEST_PRESETS); do \
	    echo "== $$preset"; \
	    cmake --preset $$preset >/dev/null; \
	    cmake --build --preset $$preset --parallel; \
	    ctest --preset $$preset; \
	done
