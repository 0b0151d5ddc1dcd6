# TAVREL_DEBIAN_BUILD_FLAGS (the default preset, which the package is made
# from): every target is compiled and linked with the flags Debian builds its
# own packages with, as dpkg-buildflags gives them on this machine, with all of
# Debian's hardening (fortified functions, stack protector, read-only
# relocations bound at start). The tests run against the same code the package
# ships.
option(TAVREL_DEBIAN_BUILD_FLAGS "Build with the flags of dpkg-buildflags" OFF)
if(TAVREL_DEBIAN_BUILD_FLAGS)
  find_program(TAVREL_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT TAVREL_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "TAVREL_DEBIAN_BUILD_FLAGS: dpkg-buildflags not found (Debian package dpkg-dev)")
  endif()
  # From the source folder, so that its path in the debugging data is ".".
  foreach(flags CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${TAVREL_DPKG_BUILDFLAGS} --get ${flags}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(debian_${flags} UNIX_COMMAND "${value}")
  endforeach()
  message(STATUS "Debian build flags: ${debian_CPPFLAGS} ${debian_CXXFLAGS} ${debian_LDFLAGS}")
  add_compile_options(${debian_CPPFLAGS}
    "$<$<COMPILE_LANGUAGE:C>:${debian_CFLAGS}>"
    "$<$<COMPILE_LANGUAGE:CXX>:${debian_CXXFLAGS}>")
  add_link_options(${debian_LDFLAGS})
endif()
