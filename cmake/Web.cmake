# The lesson as a web page (the wasm preset): the same sources compiled by
# Emscripten, and beside the module everything the page needs, in one folder
# (MAP_LESSON_WEB_DIR, build/web) that any static web server can serve.
set(MAP_LESSON_WEB_DIR ${PROJECT_SOURCE_DIR}/build/web CACHE PATH
    "The folder that holds the web page and all its files")
# web/ is split by where each file runs: page/ in the browser, module/ inside
# the WebAssembly module (compiled or linked into it), build-time/ here.
set(web_page ${PROJECT_SOURCE_DIR}/web/page)
set(web_module ${PROJECT_SOURCE_DIR}/web/module)
set(web_build_time ${PROJECT_SOURCE_DIR}/web/build-time)

# The terminal widget and its fit addon, at the versions the lockfile pins;
# uPlot, the plots of What a search costs; terser, which shortens the page's scripts as they are sent; and axe-core,
# which only the tests use. Every target that uses them depends on web_npm.
find_program(MAP_LESSON_NPM npm REQUIRED)
find_program(MAP_LESSON_NODE node REQUIRED)
set(npm_dir ${CMAKE_BINARY_DIR}/npm)
set(xterm_dir ${npm_dir}/node_modules/@xterm/xterm)
set(fit_dir ${npm_dir}/node_modules/@xterm/addon-fit)
set(MAP_LESSON_AXE ${npm_dir}/node_modules/axe-core/axe.min.js)
set(terser ${npm_dir}/node_modules/terser)
file(MAKE_DIRECTORY ${npm_dir})
add_custom_command(
    OUTPUT ${xterm_dir}/lib/xterm.js ${xterm_dir}/css/xterm.css ${fit_dir}/lib/addon-fit.js
        ${MAP_LESSON_AXE} ${terser}/package.json ${npm_dir}/node_modules/uplot/dist/uPlot.esm.js
        ${npm_dir}/node_modules/uplot/dist/uPlot.min.css
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/package.json
        ${PROJECT_SOURCE_DIR}/web/package-lock.json ${npm_dir}
    COMMAND ${MAP_LESSON_NPM} ci --ignore-scripts --no-audit --no-fund --silent
    WORKING_DIRECTORY ${npm_dir}
    DEPENDS ${PROJECT_SOURCE_DIR}/web/package.json ${PROJECT_SOURCE_DIR}/web/package-lock.json
    COMMENT "Installing the terminal widget (npm ci)")
add_custom_target(web_npm DEPENDS ${xterm_dir}/lib/xterm.js ${terser}/package.json)
# A script or a style sheet as it is sent (web/build-time/minify.js).
set(minify ${MAP_LESSON_NODE} ${web_build_time}/minify.js ${terser})
# A module's binary optimised for size once more, after Emscripten's own
# passes, until they find nothing left to shorten (Binaryen's wasm-opt,
# which Emscripten runs too): the same code, a few hundred bytes smaller.
# The optimiser may take it that a load or a store in bounds does not trap,
# as it does in these programs, whose every read of memory is their own
# (an explicit trap, such as Asyncify's unreachable, stays).
find_program(MAP_LESSON_WASM_OPT wasm-opt REQUIRED)
set(shrink_wasm ${MAP_LESSON_WASM_OPT} -Oz --converge --ignore-implicit-traps --mvp-features)

# A module made by a function, so the page can start the lesson anew: an ES
# module whose default export is that function (EXPORT_ES6), imported by the
# page with no global name. Its read of standard input waits for the page's
# keys (web/module/stdin.js): Asyncify lets that import pause the C++ code and resume it.
# EXIT_RUNTIME makes exit() destroy the globals and report the exit status;
# web/module/stdin.js calls it once main has returned. The page reads the roster's
# real tree from the running program, through a reader that only the web
# page's modules hold. The lesson as shipped and each experiment are such a
# module. CATCH_EXCEPTIONS makes C++ exceptions caught (in JavaScript:
# WebAssembly's own exceptions do not mix with Asyncify), so that main's
# handlers report them as natively; it costs about 50 KB, which the
# experiments that throw need and the lesson's first load is spared.
#
# Asyncify rewrites every function it instruments so that it can stop and
# resume it, and by default that is every function that might make an
# indirect call, most of libc++: instrumented so, the module weighs twice as
# much. Only the functions on the stack while the read waits are instrumented
# here: the chain from main's std::cin.get() down to the C library's read,
# through the virtual uflow() of the stream buffer and the FILE's read
# function. With exceptions caught, main calls get() through the runtime's
# invoke_ii and dynCall_ii. A read made anywhere else needs its callers named
# here too; missed, the run stops with "unreachable" as that wait ends.
# Each list is a file of its own, one function a line.
function(map_lesson_asyncify_list file)
    list(JOIN ARGN "\n" text)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/${file} CONTENT "${text}\n")
endfunction()
# From the stream buffer's sbumpc() down to the C library's read, the chain
# is the same for every program here.
set(reads_below_the_stream
    "std::__2::basic_streambuf<char, std::__2::char_traits<char> >::sbumpc()"
    "std::__2::__stdinbuf<char>::uflow()"
    "std::__2::__stdinbuf<char>::__getchar(bool)"
    getc
    __uflow
    __stdio_read)
set(lesson_reads main "std::__2::basic_istream<char, std::__2::char_traits<char> >::get()"
    ${reads_below_the_stream})
map_lesson_asyncify_list(asyncify-reads.txt ${lesson_reads})
map_lesson_asyncify_list(asyncify-reads-catching.txt ${lesson_reads} dynCall_ii)
# map-explore reads a line a byte at a time with std::istream::get(char&),
# in readLine (explore/lines.cpp), called by runScript, the loop over the
# lines of standard input, which main reaches through runStandardInput. main catches
# exceptions, so it calls them through the runtime's invoke_* and dynCall_*;
# compiled for size, runScript calls readLine, and readLine sbumpc(), the
# same way (found in a build that keeps the names, --profiling-funcs). A
# wait whose stack is missed here stops the page's explorer with
# "unreachable", which only a read that really waits shows: the browser
# tests, not Node.js with the whole input at once.
map_lesson_asyncify_list(asyncify-reads-explore.txt main "dynCall_*"
    "(anonymous namespace)::runStandardInput(*)" "(anonymous namespace)::runScript(*)"
    "readLine(*)"
    ${reads_below_the_stream})

# target's module NAME.js and NAME.wasm in folder; READS names the list of
# the functions on the stack while its read waits; READER is the file of
# web/module/ that shows the page its roster; EXPORTS are the functions the
# page calls beyond main.
function(map_lesson_web_module target folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "CATCH_EXCEPTIONS"
        "NAME;READS;READER;EXPORT_NAME" "EXPORTS")
    target_sources(${target} PRIVATE ${web_module}/${arg_READER} ${web_module}/libc_left_out.cpp)
    target_include_directories(${target} PRIVATE ${web_module})
    set_target_properties(${target} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${folder} OUTPUT_NAME ${arg_NAME})
    set(reads ${arg_READS})
    if(arg_CATCH_EXCEPTIONS)
        target_compile_options(${target} PRIVATE -fexceptions)
        target_link_options(${target} PRIVATE -fexceptions)
    endif()
    set(exports _main ${arg_EXPORTS})
    list(JOIN exports "," exports)
    # The smallest module: optimised for size, Emscripten's small malloc,
    # and no file system (the programs open no file; their three streams go
    # to print, printErr and web/module/stdin.js). Built for the browser
    # alone: the tests' Node.js runners (tests/e2e/harness/run_wasm.js,
    # tests/e2e/record_wasm.js) hand it its binary and find its files
    # themselves, as the page's loader does. The runtime reads only what
    # the page and those runners hand it, and has no code for the rest.
    target_link_options(${target} PRIVATE
        -Oz
        -sMALLOC=emmalloc
        -sFILESYSTEM=0
        -sASYNCIFY_ONLY=@${reads}
        -sMODULARIZE=1
        -sEXPORT_ES6=1
        -sEXPORT_NAME=${arg_EXPORT_NAME}
        -sENVIRONMENT=web
        -sINCOMING_MODULE_JS_API=arguments,wasmBinary,locateFile,instantiateWasm,onRuntimeInitialized,print,printErr,onExit,onAbort
        -sEXIT_RUNTIME=1
        -sASYNCIFY=1
        -sASYNCIFY_IMPORTS=wasi_snapshot_preview1.fd_read
        -sEXPORTED_FUNCTIONS=${exports}
        -sEXPORTED_RUNTIME_METHODS=UTF8ToString
        -sTEXTDECODER=2
        "SHELL:--js-library ${web_module}/stdin.js")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web_module}/stdin.js ${reads})
endfunction()
# The lesson and each experiment as a module.
function(map_lesson_lesson_module target folder)
    set(reads ${CMAKE_BINARY_DIR}/asyncify-reads.txt)
    if("CATCH_EXCEPTIONS" IN_LIST ARGN)
        set(reads ${CMAKE_BINARY_DIR}/asyncify-reads-catching.txt)
    endif()
    map_lesson_web_module(${target} ${folder} NAME map-lesson READS ${reads}
        READER lesson_tree.cpp EXPORT_NAME createLesson EXPORTS _pauseJson ${ARGN})
    # The runtime's script, as Emscripten writes it, keeps its long names:
    # shortened, as the page's scripts are, it is a third smaller.
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${minify} ${folder}/map-lesson.js ${folder}/map-lesson.js
        COMMAND ${shrink_wasm} ${folder}/map-lesson.wasm -o ${folder}/map-lesson.wasm)
    add_dependencies(${target} web_npm)
    # The lesson's tree is read by the same reader of every library's tree as
    # map-explore's, its grades written as C++ writes them by the same
    # literals, and an erase's moves worked out and checked by the same moves.
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/explore/literals.cpp
        ${PROJECT_SOURCE_DIR}/explore/moves.cpp ${PROJECT_SOURCE_DIR}/explore/search_rule.cpp
        ${PROJECT_SOURCE_DIR}/explore/record.cpp ${PROJECT_SOURCE_DIR}/explore/record_json.cpp)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tree_reader
        ${PROJECT_SOURCE_DIR}/explore)
    # Optimised across its files at link time: the lesson's module is 1 KB
    # smaller at brotli, and the first load keeps to its budget with the
    # record that map-explore's own writer makes of its erase.
    target_compile_options(${target} PRIVATE -flto)
    target_link_options(${target} PRIVATE -flto)
endfunction()
map_lesson_lesson_module(map-lesson ${MAP_LESSON_WEB_DIR})

# map-explore as the page's explorer, in a folder of its own, fetched only
# when the learner opens it. It catches at()'s std::out_of_range as natively.
# Its statements run in explore_core, which catches that exception: that
# library is compiled to catch too.
# The same module keeps the shadow of the lesson's map, in a hidden run of
# its own, whose records the lesson's pauses show (web/module/lesson_stage.cpp).
target_sources(map-explore PRIVATE ${web_module}/terminal.cpp ${web_module}/lesson_shadow.cpp
    ${web_module}/lesson_stage.cpp)
target_compile_options(explore_core PRIVATE -fexceptions)
map_lesson_web_module(map-explore ${MAP_LESSON_WEB_DIR}/explore NAME map-explore
    READS ${CMAKE_BINARY_DIR}/asyncify-reads-explore.txt READER explore_web.cpp
    EXPORT_NAME createExplorer EXPORTS _statementRecordJson _sessionInputRoom
    _sessionProgram _lessonStageRoom _lessonStageJson CATCH_EXCEPTIONS)
# Its runtime's script and its binary shortened as the lesson's are, once the target is
# linked: the target is made in explore/, where a command of this folder
# cannot attach to it, so the step is a target of its own, made again
# whenever map-explore is linked again.
set(explore_js ${MAP_LESSON_WEB_DIR}/explore/map-explore.js)
set(explore_minified ${CMAKE_BINARY_DIR}/map-explore-minified.stamp)
add_custom_command(OUTPUT ${explore_minified}
    COMMAND ${minify} ${explore_js} ${explore_js}
    COMMAND ${shrink_wasm} ${MAP_LESSON_WEB_DIR}/explore/map-explore.wasm
        -o ${MAP_LESSON_WEB_DIR}/explore/map-explore.wasm
    COMMAND ${CMAKE_COMMAND} -E touch ${explore_minified}
    DEPENDS map-explore ${web_build_time}/minify.js
    COMMENT "Shortening map-explore's runtime script and binary")
add_custom_target(map-explore-minified DEPENDS ${explore_minified})
add_dependencies(map-explore-minified web_npm)
# The files of the modules fetched only when asked for, and the targets that
# make them, for the worker's build id and the web zip; each experiment adds
# its own (cmake/WebExperiments.cmake).
set(on_demand_files ${explore_js} ${MAP_LESSON_WEB_DIR}/explore/map-explore.wasm)
set(on_demand_targets map-explore-minified)

# What a search costs: explore/cost.cpp's measurement as a module of its
# own (web/module/cost_web.cpp), run in a Web Worker once the section is
# opened. It is optimised for speed, not size: it looks up a million names.
# It makes no call that waits, and throws only on a fault of its own, which
# then stops the worker with the reason.
add_executable(map-cost ${web_module}/cost_web.cpp ${PROJECT_SOURCE_DIR}/explore/cost.cpp)
target_include_directories(map-cost PRIVATE ${PROJECT_SOURCE_DIR}/explore
    ${PROJECT_SOURCE_DIR}/tree_reader)
map_lesson_warnings(map-cost)
set_target_properties(map-cost PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${MAP_LESSON_WEB_DIR}/cost OUTPUT_NAME map-cost)
target_compile_options(map-cost PRIVATE -O2)
target_link_options(map-cost PRIVATE
    -O2
    -sFILESYSTEM=0
    -sALLOW_MEMORY_GROWTH=1
    -sMODULARIZE=1
    -sEXPORT_ES6=1
    -sEXPORT_NAME=createCost
    -sENVIRONMENT=worker,node
    -sEXPORTED_FUNCTIONS=_costStart,_costSize,_costContainerCount,_costContainer,_costHeader,_costMeasure
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString)

set(web_files)
# The page's scripts and every style sheet go out minified; the widget's
# scripts come minified already.
function(map_lesson_web_file source destination)
    if(source MATCHES "\\.css$" OR source MATCHES "^${web_page}/.*\\.js$")
        set(write ${minify} ${source} ${MAP_LESSON_WEB_DIR}/${destination})
    else()
        set(write ${CMAKE_COMMAND} -E copy ${source} ${MAP_LESSON_WEB_DIR}/${destination})
    endif()
    add_custom_command(OUTPUT ${MAP_LESSON_WEB_DIR}/${destination}
        COMMAND ${write}
        DEPENDS ${source} ${web_build_time}/minify.js)
    set(web_files ${web_files} ${MAP_LESSON_WEB_DIR}/${destination} PARENT_SCOPE)
endfunction()

foreach(file page.css sections.css experiments.js offline.js session-keep.js
        explore-field.js explore-share.js player.js)
    map_lesson_web_file(${web_page}/${file} ${file})
endforeach()
# The page's module script with the small modules of the first screen
# written into it (web/build-time/inline-modules.js), each after those it
# imports; the scripts fetched later import those from it.
set(page_inlined tree-nodes.js tree.js captions.js loader.js ran.js ran-excerpt.js
    explore-glance.js terminal.js)
foreach(file explore.js explore-run.js explore-moves.js statement-captions.js check.js
        check-questions.js record-trees.js lesson-steps.js)
    add_custom_command(OUTPUT ${MAP_LESSON_WEB_DIR}/${file}
        COMMAND ${MAP_LESSON_NODE} ${web_build_time}/inline-modules.js --into=page.js
            ${web_page}/${file} ${CMAKE_BINARY_DIR}/${file} ${page_inlined}
        COMMAND ${minify} ${CMAKE_BINARY_DIR}/${file} ${MAP_LESSON_WEB_DIR}/${file}
        DEPENDS ${web_page}/${file} ${web_build_time}/inline-modules.js
            ${web_build_time}/minify.js)
    list(APPEND web_files ${MAP_LESSON_WEB_DIR}/${file})
endforeach()
list(TRANSFORM page_inlined PREPEND ${web_page}/ OUTPUT_VARIABLE page_inlined_sources)
add_custom_command(OUTPUT ${MAP_LESSON_WEB_DIR}/page.js
    COMMAND ${MAP_LESSON_NODE} ${web_build_time}/inline-modules.js ${web_page}/page.js
        ${CMAKE_BINARY_DIR}/page.js ${page_inlined}
    COMMAND ${minify} ${CMAKE_BINARY_DIR}/page.js ${MAP_LESSON_WEB_DIR}/page.js
    DEPENDS ${web_page}/page.js ${page_inlined_sources} ${web_build_time}/inline-modules.js
        ${web_build_time}/minify.js)
list(APPEND web_files ${MAP_LESSON_WEB_DIR}/page.js)
# The widget's script with its fit addon after it, in one file
# (web/build-time/join-scripts.js).
add_custom_command(OUTPUT ${MAP_LESSON_WEB_DIR}/xterm/xterm.js
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MAP_LESSON_WEB_DIR}/xterm
    COMMAND ${MAP_LESSON_NODE} ${web_build_time}/join-scripts.js ${MAP_LESSON_WEB_DIR}/xterm/xterm.js
        ${xterm_dir}/lib/xterm.js ${fit_dir}/lib/addon-fit.js
    DEPENDS ${xterm_dir}/lib/xterm.js ${fit_dir}/lib/addon-fit.js
        ${web_build_time}/join-scripts.js)
list(APPEND web_files ${MAP_LESSON_WEB_DIR}/xterm/xterm.js)
map_lesson_web_file(${xterm_dir}/css/xterm.css xterm/xterm.css)

# The section's scripts, its style and the chart (uPlot, at the version the
# lockfile pins) beside its module in cost/: fetched, and kept for use
# without a network, only once the section is opened.
set(uplot_dir ${npm_dir}/node_modules/uplot/dist)
# They go out minified, uPlot too: it ships its module unminified, and
# minified it is a third of the bytes that the browser fetches and parses as
# the section opens.
foreach(source ${web_page}/cost.js ${web_page}/cost-worker.js ${web_page}/cost.css
        ${web_page}/cost-section.html ${uplot_dir}/uPlot.esm.js ${uplot_dir}/uPlot.min.css)
    get_filename_component(file ${source} NAME)
    add_custom_command(OUTPUT ${MAP_LESSON_WEB_DIR}/cost/${file}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${MAP_LESSON_WEB_DIR}/cost
        COMMAND ${minify} ${source} ${MAP_LESSON_WEB_DIR}/cost/${file}
        DEPENDS ${source} ${web_build_time}/minify.js)
    list(APPEND on_demand_files ${MAP_LESSON_WEB_DIR}/cost/${file})
endforeach()
list(APPEND on_demand_files ${MAP_LESSON_WEB_DIR}/cost/map-cost.js
    ${MAP_LESSON_WEB_DIR}/cost/map-cost.wasm)
list(APPEND on_demand_targets map-cost)

# The program's source is written into the page itself, under the terminal.
file(GLOB program_sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
add_custom_command(OUTPUT ${MAP_LESSON_WEB_DIR}/index.html
    COMMAND ${MAP_LESSON_NODE} ${web_build_time}/embed-source.js ${web_page}/index.html
        ${MAP_LESSON_WEB_DIR}/index.html ${program_sources}
    COMMAND ${minify} ${MAP_LESSON_WEB_DIR}/index.html ${MAP_LESSON_WEB_DIR}/index.html
    COMMAND ${MAP_LESSON_NODE} ${web_build_time}/inline-styles.js ${MAP_LESSON_WEB_DIR}/index.html
        ${MAP_LESSON_WEB_DIR}
    DEPENDS ${web_build_time}/embed-source.js ${web_build_time}/asides.js ${web_page}/index.html
        ${program_sources} ${web_build_time}/minify.js ${web_build_time}/inline-styles.js
        ${MAP_LESSON_WEB_DIR}/page.css ${MAP_LESSON_WEB_DIR}/xterm/xterm.css)
list(APPEND web_files ${MAP_LESSON_WEB_DIR}/index.html)

include(cmake/WebExperiments.cmake)
include(cmake/WebOffline.cmake)

add_custom_target(web ALL DEPENDS ${web_files})
add_dependencies(web web_npm)
