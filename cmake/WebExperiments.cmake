# Every experiment of docs/experiments.md as a module of its own for the web
# page, in build/web/experiments/N: the lesson built from a copy of src/
# changed as the docs say, its source listings and what the docs say of it.
# The docs are the one source, read by cmake/experiments.py (as the tests
# read them): an experiment added there is on the page after the next build.
set(experiments_docs ${PROJECT_SOURCE_DIR}/docs/experiments.md)
set(experiments_reader ${PROJECT_SOURCE_DIR}/cmake/experiments.py)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${experiments_docs})
execute_process(COMMAND ${MAP_LESSON_PYTHON} ${experiments_reader} count ${experiments_docs}
    OUTPUT_VARIABLE experiment_count OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

foreach(number RANGE 1 ${experiment_count})
    set(work ${CMAKE_BINARY_DIR}/experiments/${number})
    set(folder ${MAP_LESSON_WEB_DIR}/experiments/${number})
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
        DEPENDS ${web_build_time}/embed-source.js ${work}/experiment.json ${changed_sources})

    # One target makes all of an experiment's files, so that no two targets
    # run the same commands at once.
    set(changed_units ${changed_sources})
    list(FILTER changed_units INCLUDE REGEX "\\.cpp$")
    add_executable(experiment_${number} ${changed_units}
        ${folder}/source.html ${folder}/experiment.json)
    target_include_directories(experiment_${number} PRIVATE ${work}/src)
    map_lesson_web_module(experiment_${number} ${folder} CATCH_EXCEPTIONS)
endforeach()

# The list the page offers, by title, read when the page has loaded.
add_custom_command(OUTPUT ${MAP_LESSON_WEB_DIR}/experiments/index.json
    COMMAND ${MAP_LESSON_PYTHON} -B ${experiments_reader} index ${experiments_docs}
        ${MAP_LESSON_WEB_DIR}/experiments/index.json
    DEPENDS ${experiments_docs} ${experiments_reader})
list(APPEND web_files ${MAP_LESSON_WEB_DIR}/experiments/index.json)
