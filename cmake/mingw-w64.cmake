# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix thread
# model, which std::thread and std::mutex need), against the libraries
# scripts/windows/build-deps.sh builds: TAVREL_WINDOWS_PREFIX, by default the
# "current" folder of its cache ($TAVREL_WINDOWS_DEPS or
# /var/cache/tavrel/windows-deps).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(tavrel_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${tavrel_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${tavrel_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${tavrel_triple}-windres)

if(NOT TAVREL_WINDOWS_PREFIX)
  if(DEFINED ENV{TAVREL_WINDOWS_DEPS})
    set(TAVREL_WINDOWS_PREFIX $ENV{TAVREL_WINDOWS_DEPS}/current/prefix)
  else()
    set(TAVREL_WINDOWS_PREFIX /var/cache/tavrel/windows-deps/current/prefix)
  endif()
endif()
set(TAVREL_WINDOWS_PREFIX ${TAVREL_WINDOWS_PREFIX} CACHE PATH
  "The cross-built Qt and libjpeg-turbo (scripts/windows/build-deps.sh)")
# Passed on to the try_compile projects, which read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TAVREL_WINDOWS_PREFIX)

# The oldest Windows the programs run on: Qt 6 needs Windows 10 (its
# libraries import WaitOnAddress, SHCORE.dll and GetDpiForWindow). Every
# program and DLL of ours carries it as its OS and subsystem version, so that
# an older Windows refuses to start one in its own words instead of failing
# in the loader; the installer and the portable zip's README.txt name it too
# (cmake/windows_package.cmake).
set(TAVREL_WINDOWS_MAJOR 10)
set(TAVREL_WINDOWS_MINOR 0)
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT
    "-Wl,--major-os-version,${TAVREL_WINDOWS_MAJOR},--minor-os-version,${TAVREL_WINDOWS_MINOR},--major-subsystem-version,${TAVREL_WINDOWS_MAJOR},--minor-subsystem-version,${TAVREL_WINDOWS_MINOR}")
endforeach()

# Libraries and headers only from mingw's own root and the prefix; programs
# (moc, rcc, nasm) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${tavrel_triple} ${TAVREL_WINDOWS_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${TAVREL_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
