# The run-path check of every program, test program and module the build
# links (tests/desktop/run_paths.sh), registered once all of them are known.
function(tavrel_linked_files folder out)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  set(files)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|MODULE_LIBRARY|SHARED_LIBRARY)$")
      list(APPEND files $<TARGET_FILE:${target}>)
    endif()
  endforeach()
  get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS folders)
    tavrel_linked_files(${sub} sub_files)
    list(APPEND files ${sub_files})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

tavrel_linked_files(${CMAKE_SOURCE_DIR} tavrel_linked)
add_test(NAME run_paths
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/desktop/run_paths.sh ${tavrel_linked})
set_tests_properties(run_paths PROPERTIES LABELS install TIMEOUT 60)
