# The `format` target lays out every tracked C++ file as .clang-format says,
# the same files the CI check reads:
#   cmake --build --preset default --target format
find_program(TAVREL_CLANG_FORMAT clang-format)
find_package(Git QUIET)
if(TAVREL_CLANG_FORMAT AND GIT_FOUND)
  add_custom_target(format
    COMMAND sh -c "'${GIT_EXECUTABLE}' ls-files -z '*.cpp' '*.h' | xargs -0 '${TAVREL_CLANG_FORMAT}' -i"
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "clang-format -i on the tracked C++ files"
    VERBATIM)
endif()
