# The front door. `make run` needs only make and a C++17 compiler; every other
# target hands over to a CMake preset (see CMakePresets.json).
#   make run      build the lesson into build/run and run it in this terminal
#   make explore  build map-explore, your own map, into build/run and run it
#   make build    build the lesson and map-explore into build/release
#   make install  install the lesson and map-explore under $(PREFIX) (default /usr/local), honouring DESTDIR
#   make windows  build the 32-bit Windows exes into build/win32
#   make web      build the web page (WebAssembly and a terminal) into build/web
#   make screenshot  a picture of the web page in a browser, docs/web-page.png
#   make package  write the release packages under build/*/packages
#   make lint     clang-format, clang-tidy and cppcheck; any finding fails
#   make bench    what one whole lesson costs, beside the floor and bare C++
#   make lighthouse  Lighthouse's scores for the web page, served by nginx with its brotli copies
#   make test     install what the tests need, build everything, run every test

TEST_PRESETS := release deb debug asan clang wasm win32
PREFIX ?= /usr/local
MAKEFLAGS += --no-print-directory

.PHONY: run explore build install windows web screenshot lighthouse package lint bench test deps build-deps

# The lesson is a few source files and the standard library: one compiler
# command builds it, with `c++`, the name every platform gives its compiler
# (clang on macOS, g++ on Linux), unless CXX names another.
ifeq ($(origin CXX),default)
CXX := c++
endif
LESSON_SOURCES := $(wildcard src/*.cpp)
EXPLORE_SOURCES := $(wildcard explore/*.cpp)

run: build/run/map-lesson
	./build/run/map-lesson

build/run/map-lesson: $(LESSON_SOURCES) $(wildcard src/*.h)
	@sh scripts/need-compiler.sh "$(CXX)"
	@mkdir -p build/run
	$(CXX) -std=c++17 -O2 -o $@ $(LESSON_SOURCES)

# map-explore is built the same way, from its own folder, with line editing
# when libedit is there (Debian: apt install libedit-dev, which it installs
# itself when run as root there, as it does g++); the options for it are
# worked out each time map-explore is asked for, and kept in a small file
# rewritten only when they change, so that installing or removing libedit
# builds it anew.
EXPLORE_EDITING = $(shell sh scripts/libedit-flags.sh "$(CXX)")

explore: build/run/map-explore
	./build/run/map-explore

# Made before the options are worked out, so that a libedit installed here
# is found.
.PHONY: explore-editing-check
explore-editing-check:
	@sh scripts/need-compiler.sh "$(CXX)" explore
	@sh scripts/libedit-flags.sh "$(CXX)" install

build/run/libedit-flags: explore-editing-check
	@sh scripts/need-compiler.sh "$(CXX)" explore
	@mkdir -p build/run
	@if [ ! -f $@ ] || [ "$$(cat $@)" != "$(EXPLORE_EDITING)" ]; then \
		echo "$(EXPLORE_EDITING)" > $@; fi

build/run/map-explore: $(EXPLORE_SOURCES) $(wildcard explore/*.h tree_reader/*.h) \
		build/run/libedit-flags
	@sh scripts/need-compiler.sh "$(CXX)" explore
	@mkdir -p build/run
	$(CXX) -std=c++17 -O2 -Itree_reader -o $@ $(EXPLORE_SOURCES) $(EXPLORE_EDITING)
	@[ -n "$(EXPLORE_EDITING)" ] || echo "map-explore: built without line editing (no arrows, \
	history or Tab); for it install libedit (Debian: apt install libedit-dev) and make explore again"

# The CMake builds need CMake, make and a C++ compiler, and libedit for
# map-explore's line editing; everything else is for the tests and the other
# builds.
build-deps:
	@bash scripts/deps.sh build

deps:
	@bash scripts/deps.sh

# Configures a preset the first time; after that CMake reconfigures itself.
configure-%: build-deps
	@test -f build/$*/CMakeCache.txt || cmake --preset $*

build: configure-release
	cmake --build --preset release

install: build
	DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

windows: deps configure-win32
	cmake --build --preset win32

web: deps configure-wasm
	cmake --build --preset wasm --parallel

# The browser test takes the picture, after the first listing.
screenshot: web
	/usr/bin/python3 -m pytest -q -p no:cacheprovider --rootdir=tests/e2e \
	    --lesson=build/web/map-lesson.js --web=build/web --screenshot=$(CURDIR)/docs/web-page.png \
	    "tests/e2e/test_web.py::test_the_page_shows_the_five_screens_and_waits[chromium]"

# Lighthouse at the version its lockfile pins, installed under build/.
lighthouse: web
	@mkdir -p build/lighthouse
	cp bench/lighthouse/package.json bench/lighthouse/package-lock.json build/lighthouse/
	cd build/lighthouse && npm ci --ignore-scripts --no-audit --no-fund --silent
	/usr/bin/python3 bench/lighthouse.py build/web build/lighthouse/node_modules/.bin/lighthouse

package: build windows web configure-deb
	cmake --build --preset deb
	cd build/release && cpack
	cd build/deb && cpack
	cd build/win32 && cpack
	cmake --build --preset wasm --target web_package

bench: deps configure-release
	cmake --build --preset release --target bench

# clang-tidy reads the compile commands of the debug build, and the header
# that the build writes for the benchmark.
lint: deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug --target bench_lesson_text
	bash scripts/lint.sh build/debug

# The linters and then every preset, each built and tested whichever failed
# before it, so that one failure leaves nothing else untested; what failed
# is named at the end.
test: deps
	@failed=""; $(MAKE) lint || failed=" lint"; \
	for preset in $(TEST_PRESETS); do \
	    echo "== $$preset"; \
	    { cmake --preset $$preset >/dev/null \
	      && cmake --build --preset $$preset --parallel \
	      && ctest --preset $$preset; } || failed="$$failed $$preset"; \
	done; \
	if [ -n "$$failed" ]; then echo "make test: failed in$$failed" >&2; exit 1; fi; \
	echo "make test: every preset passed ($(TEST_PRESETS))"
