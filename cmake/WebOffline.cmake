# The page installed and kept for use without a network: its manifest and
# icons (drawn at build time by web/build-time/make-icons.js), and the
# service worker (web/page/service-worker.js), written with the build's own
# id, a hash of every file of the page, experiments included: any change to
# the page gives the learner's browser a new worker, which replaces the kept
# files at the next visit that has a network.
map_lesson_web_file(${web_page}/manifest.webmanifest manifest.webmanifest)
set(icons ${MAP_LESSON_WEB_DIR}/icon.svg ${MAP_LESSON_WEB_DIR}/icon-192.png
    ${MAP_LESSON_WEB_DIR}/icon-512.png)
add_custom_command(OUTPUT ${icons}
    COMMAND ${MAP_LESSON_NODE} ${web_build_time}/make-icons.js ${MAP_LESSON_WEB_DIR}
    DEPENDS ${web_build_time}/make-icons.js)
list(APPEND web_files ${icons})

# What the first visit keeps: the page, the lesson's module, and
# map-explore's, whose hidden run gives the records of the lesson's pauses
# after the first. An experiment's files, and the sections' others, are
# kept when first fetched; they count in the id.
set(kept_files ${web_files} ${MAP_LESSON_WEB_DIR}/map-lesson.js ${MAP_LESSON_WEB_DIR}/map-lesson.wasm
    ${explore_js} ${MAP_LESSON_WEB_DIR}/explore/map-explore.wasm)
add_custom_command(OUTPUT ${MAP_LESSON_WEB_DIR}/service-worker.js
    COMMAND ${MAP_LESSON_NODE} ${web_build_time}/version-worker.js ${web_page}/service-worker.js
        ${MAP_LESSON_WEB_DIR}/service-worker.js ${MAP_LESSON_WEB_DIR}
        --keep ${kept_files} --also ${on_demand_files}
    DEPENDS ${web_build_time}/version-worker.js ${web_page}/service-worker.js ${kept_files}
        ${on_demand_files} map-lesson ${on_demand_targets})
list(APPEND web_files ${MAP_LESSON_WEB_DIR}/service-worker.js)
