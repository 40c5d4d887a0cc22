# The front door: each target hands over to a CMake preset (see CMakePresets.json).
#   make run      build the lesson and run it in this terminal
#   make build    build the lesson into build/release
#   make windows  build the 32-bit Windows exe into build/win32
#   make package  write the release packages under build/*/packages
#   make lint     clang-format, clang-tidy and cppcheck; any finding fails
#   make bench    what one whole lesson costs, beside the floor and bare C++
#   make test     install what the tests need, build everything, run every test

TEST_PRESETS := release debug asan win32
MAKEFLAGS += --no-print-directory

.PHONY: run build windows package lint bench test deps

run: build
	./build/release/map-lesson

# Configures a preset the first time; after that CMake reconfigures itself.
configure-%:
	@test -f build/$*/CMakeCache.txt || cmake --preset $*

build: configure-release
	cmake --build --preset release

windows: deps configure-win32
	cmake --build --preset win32

package: build windows
	cd build/release && cpack
	cd build/win32 && cpack

deps:
	@bash cmake/deps.sh

bench: deps configure-release
	cmake --build --preset release --target bench

# clang-tidy reads the compile commands of the debug build, and the header
# that the build writes for the benchmark.
lint: deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug --target bench_lesson_text
	bash cmake/lint.sh build/debug

test: deps lint
	@set -e; for preset in $(TEST_PRESETS); do \
	    echo "== $$preset"; \
	    cmake --preset $$preset >/dev/null; \
	    cmake --build --preset $$preset --parallel; \
	    ctest --preset $$preset; \
	done
