# Every experiment of docs/experiments.md as a module of its own for the web
# page, in build/web/experiments/N: the lesson built from a copy of src/
# changed as the docs say, its source listings and what the docs say of it.
# The docs are the one source, read by scripts/experiments.py (as the tests
# read them): an experiment added there is on the page after the next build.
set(experiments_docs ${PROJECT_SOURCE_DIR}/docs/experiments.md)
set(experiments_reader ${PROJECT_SOURCE_DIR}/scripts/experiments.py)

# A lesson edited since the docs were written (a student added, a line
# moved) may no longer hold an experiment's lines: the page is then built
# without that experiment, and the reader says in one line which one it left
# out and why. The tests still fail on it, as the docs are then wrong. Which
# experiments fit is decided here, so an edit of src/ configures anew.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${experiments_docs} ${experiments_reader} ${program_sources})
execute_process(COMMAND ${MAP_LESSON_PYTHON} -B ${experiments_reader} fitting ${experiments_docs}
        ${PROJECT_SOURCE_DIR}/src
    OUTPUT_VARIABLE built_experiments OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" built_experiments "${built_experiments}")
# Written only when it changes: the list on the page follows it.
set(built_list ${CMAKE_BINARY_DIR}/experiments/built.txt)
file(CONFIGURE OUTPUT ${built_list} CONTENT "${built_experiments}\n")
# A left-out experiment's folder from an earlier build is not part of the page.
file(GLOB earlier_experiments LIST_DIRECTORIES true ${MAP_LESSON_WEB_DIR}/experiments/*)
foreach(folder ${earlier_experiments})
    get_filename_component(number ${folder} NAME)
    if(IS_DIRECTORY ${folder} AND NOT number IN_LIST built_experiments)
        file(REMOVE_RECURSE ${folder})
    endif()
endforeach()

foreach(number ${built_experiments})
    set(work ${CMAKE_BINARY_DIR}/experiments/${number})
    set(folder ${MAP_LESSON_WEB_DIR}/experiments/${number})
    foreach(name map-lesson.js map-lesson.wasm source.html experiment.json)
        list(APPEND on_demand_files ${folder}/${name})
    endforeach()
    list(APPEND on_demand_targets experiment_${number})
    set(changed_sources)
    foreach(source ${program_sources})
        get_filename_component(name ${source} NAME)
        list(APPEND changed_sources ${work}/src/${name})
    endforeach()
    add_custom_command(OUTPUT ${changed_sources} ${work}/experiment.json
        COMMAND ${MAP_LESSON_PYTHON} -B ${experiments_reader} write ${experiments_docs}
            ${number} ${PROJECT_SOURCE_DIR}/src ${work}
        DEPENDS ${experiments_docs} ${experiments_reader} ${program_sources}
        COMMENT "Changing a copy of src/ for experiment ${number}")

    add_custom_command(OUTPUT ${folder}/source.html ${folder}/experiment.json
        COMMAND ${MAP_LESSON_NODE} ${web_build_time}/embed-source.js
            --experiment=${work}/experiment.json - ${folder}/source.html ${changed_sources}
        COMMAND ${CMAKE_COMMAND} -E copy ${work}/experiment.json ${folder}/experiment.json
        DEPENDS ${web_build_time}/embed-source.js ${web_build_time}/asides.js ${work}/experiment.json ${changed_sources})

    # One target makes all of an experiment's files, so that no two targets
    # run the same commands at once.
    set(changed_units ${changed_sources})
    list(FILTER changed_units INCLUDE REGEX "\\.cpp$")
    add_executable(experiment_${number} ${changed_units}
        ${folder}/source.html ${folder}/experiment.json)
    target_include_directories(experiment_${number} PRIVATE ${work}/src)
    map_lesson_lesson_module(experiment_${number} ${folder} CATCH_EXCEPTIONS)
endforeach()

# The list the page offers, by title, read when the page has loaded.
add_custom_command(OUTPUT ${MAP_LESSON_WEB_DIR}/experiments/index.json
    COMMAND ${MAP_LESSON_PYTHON} -B ${experiments_reader} index ${experiments_docs}
        ${MAP_LESSON_WEB_DIR}/experiments/index.json ${built_experiments}
    DEPENDS ${experiments_docs} ${experiments_reader} ${built_list})
list(APPEND web_files ${MAP_LESSON_WEB_DIR}/experiments/index.json)
