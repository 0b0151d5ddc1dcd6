# The Windows build's resources and package: each executable's icon and
# version resource (tavrel_windows_resources), and the target windows_package,
# which lays out the installed files and makes of them the NSIS installer
# tavrel-<version>-setup.exe, the portable zip and the tar of the sources the
# licences ask for (packaging/windows/make-package.sh), in
# ${CMAKE_BINARY_DIR}/package.

enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(TAVREL_WINDOWS_COMPANY "Разработчики tavrel")
set(TAVREL_WINDOWS_PRODUCT "Расчёты зубофрезерования tavrel")
set(TAVREL_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
# assets/' picture renderer, built for this machine when cross-compiling.
if(CMAKE_CROSSCOMPILING)
  set(TAVREL_HOST_RENDERER ${CMAKE_BINARY_DIR}/host-tools/render_picture)
  set(TAVREL_HOST_RENDERER_TARGET host_render_picture)
else()
  set(TAVREL_HOST_RENDERER $<TARGET_FILE:render_picture>)
  set(TAVREL_HOST_RENDERER_TARGET render_picture)
endif()

# tavrel_windows_resources(target DESCRIPTION text [ICON program])
# Gives a program or DLL its version resource (Russian FileDescription,
# ProductName, the project's version) and, with ICON, the icon assets/ renders
# for `program` as the executable's first icon, the one Explorer and the Start
# menu show.
function(tavrel_windows_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESCRIPTION;ICON" "")
  if(NOT arg_DESCRIPTION)
    message(FATAL_ERROR "tavrel_windows_resources(${target}): DESCRIPTION is missing")
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(TAVREL_RC_FILE_TYPE VFT_APP)
    set(suffix .exe)
  else()
    set(TAVREL_RC_FILE_TYPE VFT_DLL)
    set(suffix .dll)
  endif()
  get_target_property(output_name ${target} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${target})
  endif()
  set(TAVREL_RC_PROGRAM ${output_name})
  set(TAVREL_RC_FILE_NAME ${output_name}${suffix})
  set(TAVREL_RC_DESCRIPTION "${arg_DESCRIPTION}")
  set(TAVREL_RC_COMPANY "${TAVREL_WINDOWS_COMPANY}")
  set(TAVREL_RC_PRODUCT "${TAVREL_WINDOWS_PRODUCT}")
  string(REPLACE "." "," commas "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
  set(TAVREL_RC_VERSION_COMMAS ${commas})

  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc)
  if(arg_ICON)
    set(ico ${CMAKE_CURRENT_BINARY_DIR}/${arg_ICON}.ico)
    # The window icon's sizes, and the larger ones Explorer and the Start menu
    # draw at high resolutions, rendered here by the same build-time renderer.
    list(TRANSFORM TAVREL_ICON_SIZES REPLACE "(.+)" "${TAVREL_ICON_DIR}/${arg_ICON}-\\1.argb"
      OUTPUT_VARIABLE pixels)
    set(svg ${PROJECT_SOURCE_DIR}/assets/desktop/${arg_ICON}.svg)
    foreach(side 64 256)
      set(out ${CMAKE_CURRENT_BINARY_DIR}/${arg_ICON}-${side}.argb)
      add_custom_command(
        OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                ${TAVREL_HOST_RENDERER} ${svg} ${out} ${side}
        DEPENDS ${TAVREL_HOST_RENDERER_TARGET} ${svg}
        COMMENT "Rendering the ${side} px icon of ${arg_ICON}"
        VERBATIM)
      list(APPEND pixels ${out})
    endforeach()
    add_custom_command(
      OUTPUT ${ico}
      COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/packaging/windows/make_ico.py
              ${ico} ${pixels}
      DEPENDS ${pixels} ${PROJECT_SOURCE_DIR}/packaging/windows/make_ico.py
      COMMENT "Making the Windows icon of ${arg_ICON}"
      VERBATIM)
    add_custom_target(${target}_ico DEPENDS ${ico})
    add_dependencies(${target}_ico program_icons)
    add_dependencies(${target} ${target}_ico)
    set(TAVREL_RC_ICON ${ico})
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in ${rc} @ONLY)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${ico})
  else()
    # A DLL: the version only.
    file(READ ${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in template)
    string(REGEX REPLACE "\n// The first icon[^\n]*\n1 ICON [^\n]*\n" "\n" template "${template}")
    file(WRITE ${rc}.in "${template}")
    configure_file(${rc}.in ${rc} @ONLY)
  endif()
  target_sources(${target} PRIVATE ${rc})
endfunction()

# The package, made on demand: cmake --build --preset windows --target windows_package.
# The programs, their modules and the helper programs they start go in; the
# DLLs and Qt plugins come from what these import (make-package.sh). The
# scheme pictures go into "pictures" beside the programs, where
# common/working_folder.cpp looks for them; the shortcuts pass --menu
# (common::MenuOption()), which makes a program work in %APPDATA%\tavrel.
function(tavrel_windows_package_target)
  set(files $<TARGET_FILE:tavrel2> $<TARGET_FILE:tavrel>)
  set(depends tavrel2 tavrel)
  foreach(extra tavrel-printing tavrel-metafile)
    if(TARGET ${extra})
      list(APPEND files $<TARGET_FILE:${extra}>)
      list(APPEND depends ${extra})
    endif()
  endforeach()
  # The viewer's metafile drawing program, shipped beside the programs, says
  # what it is too.
  if(TARGET tavrel-metafile)
    tavrel_windows_resources(tavrel-metafile
      DESCRIPTION "Рисование метафайлов EMF и WMF для просмотра схем")
  endif()
  add_custom_target(windows_package
    COMMAND ${CMAKE_COMMAND} -E env
            TAVREL_WINDOWS_PREFIX=${TAVREL_WINDOWS_PREFIX}
            TAVREL_VERSION=${PROJECT_VERSION}
            TAVREL_PICTURES=${CMAKE_BINARY_DIR}/work
            TAVREL_PICTURES_FOLDER=pictures
            TAVREL_MENU_ARGUMENTS=--menu
            TAVREL_SETUP_ICON=${CMAKE_BINARY_DIR}/plunge/tavrel2.ico
            TAVREL_WINDOWS_MAJOR=${TAVREL_WINDOWS_MAJOR}
            bash ${PROJECT_SOURCE_DIR}/packaging/windows/make-package.sh
            ${TAVREL_PACKAGE_DIR} ${files}
    DEPENDS ${depends} tavrel2_ico scheme_pictures
    COMMENT "Making the Windows installer, portable zip and sources tar in ${TAVREL_PACKAGE_DIR}"
    VERBATIM USES_TERMINAL)
endfunction()
