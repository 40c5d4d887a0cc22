# Release packages, made by `make package` (CPack) under the build folder.
# Each preset writes one kind (MAP_LESSON_PACKAGE): the win32 build a zip of
# the two exes, the README and the licence; the static release build a tarball;
# the dynamic deb build a Debian package.
if(NOT MAP_LESSON_PACKAGE)
    return()
endif()

set(CPACK_GENERATOR ${MAP_LESSON_PACKAGE})
set(CPACK_PACKAGE_NAME map-lesson)
set(CPACK_PACKAGE_VENDOR "map-lesson developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Debian shows each line as it stands, so none is longer than 80 columns.
set(CPACK_PACKAGE_DESCRIPTION [=[
A small console program for learners and teachers of C++. It keeps a class
roster in a std::map and walks through a fixed lesson: it adds six students,
lists them in name order with the class size, changes a grade and removes a
student, pausing for a key before each stage.

A second program, map-explore, gives the learner the same roster to try, one
C++ statement at a time: the subscript, insert, find, at, erase and more. It
answers each as C++ would, and shows the names that each lookup compared.]=])
string(STRIP "${CPACK_PACKAGE_DESCRIPTION}" CPACK_PACKAGE_DESCRIPTION)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(MAP_LESSON_PACKAGE STREQUAL "ZIP")
    set(CPACK_PACKAGE_FILE_NAME map-lesson-${PROJECT_VERSION}-win32)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
elseif(MAP_LESSON_PACKAGE STREQUAL "DEB")
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION education)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "map-lesson developers <maintainers@map-lesson.invalid>")
    # Depends is worked out from the libraries the binary really loads.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
