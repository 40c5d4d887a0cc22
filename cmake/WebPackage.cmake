# The web page as a release file, map-lesson-<version>-web.zip in
# build/wasm/packages, written by `make package` (the web_package target):
# exactly the files the build makes for the page, none that a test or an
# earlier build left in the folder, ready to unpack onto any static host.
set(web_package ${CMAKE_BINARY_DIR}/packages/map-lesson-${PROJECT_VERSION}-web.zip)
set(page_files ${web_files} ${MAP_LESSON_WEB_DIR}/map-lesson.js ${MAP_LESSON_WEB_DIR}/map-lesson.wasm)
list(APPEND page_files ${on_demand_files})
set(page_targets web map-lesson ${on_demand_targets})
set(page_names)
foreach(file ${page_files})
    file(RELATIVE_PATH name ${MAP_LESSON_WEB_DIR} ${file})
    list(APPEND page_names ${name})
endforeach()

# Each file worth compressing, written again beside it at brotli's and
# gzip's best levels (scripts/precompress.py), for a host that sends those
# as they are; made by every build of the page, after all its files.
find_program(MAP_LESSON_BROTLI brotli REQUIRED)
add_custom_target(web_precompressed ALL
    COMMAND ${MAP_LESSON_PYTHON} -B ${PROJECT_SOURCE_DIR}/scripts/precompress.py
        ${MAP_LESSON_BROTLI} ${MAP_LESSON_WEB_DIR} ${page_names}
    COMMENT "Compressing the page's files with brotli and gzip")
add_dependencies(web_precompressed ${page_targets})

# Written whenever asked for, after every part of the page is built: the
# page's files belong to other targets, and the zip is the same bytes again.
add_custom_target(web_package
    COMMAND ${MAP_LESSON_PYTHON} -B ${PROJECT_SOURCE_DIR}/scripts/web_zip.py ${web_package}
        ${MAP_LESSON_WEB_DIR} ${page_names}
    COMMENT "Writing ${web_package}")
add_dependencies(web_package web_precompressed)
