# Release packages, made by `make package` (CPack) under the build folder:
# for Windows a zip of the exe and the README; for Linux a .deb and a .tar.gz.
set(CPACK_PACKAGE_NAME map-lesson)
set(CPACK_PACKAGE_VENDOR "map-lesson developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "A small console program for learners and teachers of C++. It keeps a class roster in a std::map and walks through a fixed lesson: it adds six students, lists them in name order with the class size, changes a grade and removes a student, pausing for a key before each stage.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)

if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME map-lesson-${PROJECT_VERSION}-win32)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
    set(CPACK_GENERATOR DEB TGZ)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION education)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "map-lesson developers <maintainers@map-lesson.invalid>")
    # Depends is worked out from the libraries the binary really loads:
    # none for the static build.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
