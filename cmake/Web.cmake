# The lesson as a web page (the wasm preset): the same sources compiled by
# Emscripten, and beside the module everything the page needs, in one folder
# (MAP_LESSON_WEB_DIR, build/web) that any static web server can serve.
set(MAP_LESSON_WEB_DIR ${PROJECT_SOURCE_DIR}/build/web CACHE PATH
    "The folder that holds the web page and all its files")
set(web_sources ${PROJECT_SOURCE_DIR}/web)

# A module made by a function, createLesson(), so the page can start the
# lesson anew. Its read of standard input waits for the page's keys
# (web/stdin.js): Asyncify lets that import pause the C++ code and resume it.
# EXIT_RUNTIME makes exit() destroy the globals and report the exit status;
# web/stdin.js calls it once main has returned.
set_target_properties(map-lesson PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${MAP_LESSON_WEB_DIR})
target_link_options(map-lesson PRIVATE
    -Os
    -sMODULARIZE=1
    -sEXPORT_NAME=createLesson
    -sENVIRONMENT=web,node
    -sEXIT_RUNTIME=1
    -sASYNCIFY=1
    -sASYNCIFY_IMPORTS=wasi_snapshot_preview1.fd_read
    "SHELL:--js-library ${web_sources}/stdin.js")
set_property(TARGET map-lesson APPEND PROPERTY LINK_DEPENDS ${web_sources}/stdin.js)

# The terminal widget, at the version its lockfile pins.
find_program(MAP_LESSON_NPM npm REQUIRED)
set(npm_dir ${CMAKE_BINARY_DIR}/npm)
set(xterm_dir ${npm_dir}/node_modules/@xterm/xterm)
file(MAKE_DIRECTORY ${npm_dir})
add_custom_command(OUTPUT ${xterm_dir}/lib/xterm.js ${xterm_dir}/css/xterm.css
    COMMAND ${CMAKE_COMMAND} -E copy ${web_sources}/package.json ${web_sources}/package-lock.json
        ${npm_dir}
    COMMAND ${MAP_LESSON_NPM} ci --ignore-scripts --no-audit --no-fund --silent
    WORKING_DIRECTORY ${npm_dir}
    DEPENDS ${web_sources}/package.json ${web_sources}/package-lock.json
    COMMENT "Installing the terminal widget (npm ci)")

set(web_files)
function(map_lesson_web_file source destination)
    add_custom_command(OUTPUT ${MAP_LESSON_WEB_DIR}/${destination}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${MAP_LESSON_WEB_DIR}/${destination}
        DEPENDS ${source})
    set(web_files ${web_files} ${MAP_LESSON_WEB_DIR}/${destination} PARENT_SCOPE)
endfunction()

foreach(file index.html page.js page.css)
    map_lesson_web_file(${web_sources}/${file} ${file})
endforeach()
map_lesson_web_file(${xterm_dir}/lib/xterm.js xterm/xterm.js)
map_lesson_web_file(${xterm_dir}/css/xterm.css xterm/xterm.css)

# The program's source, shown under the terminal: main.cpp first, then the rest.
file(GLOB program_sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
set(names "\"main.cpp\"")
foreach(source ${program_sources})
    get_filename_component(name ${source} NAME)
    map_lesson_web_file(${source} src/${name})
    if(NOT name STREQUAL "main.cpp")
        string(APPEND names ", \"${name}\"")
    endif()
endforeach()
file(GENERATE OUTPUT ${MAP_LESSON_WEB_DIR}/src/files.json CONTENT "[${names}]\n")

add_custom_target(web ALL DEPENDS ${web_files})
