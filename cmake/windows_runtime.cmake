# The libraries a Windows program of the build loads, copied beside the
# build's programs (bin/) with Qt's plugins in plugins/ beside it, where Qt
# looks from its own Qt6Core.dll: the build's programs, modules and tests run
# as installed ones do, with nothing found through PATH. The modules' own
# dependencies (Qt Print Support) come from the program's folder too, as
# desktop/module_windows.cpp loads them.
set(tavrel_qt_bin ${TAVREL_WINDOWS_PREFIX}/bin)
set(tavrel_runtime_dlls
  ${tavrel_qt_bin}/Qt6Core.dll ${tavrel_qt_bin}/Qt6Gui.dll ${tavrel_qt_bin}/Qt6Widgets.dll
  ${tavrel_qt_bin}/Qt6PrintSupport.dll ${tavrel_qt_bin}/Qt6Test.dll
  ${tavrel_qt_bin}/libjpeg-62.dll)
foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
    OUTPUT_VARIABLE file OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${file}")
    message(FATAL_ERROR "The compiler names no file ${runtime}")
  endif()
  list(APPEND tavrel_runtime_dlls ${file})
endforeach()
# The plugins scripts/windows/build-deps.sh builds, and no others.
set(tavrel_plugins platforms/qwindows.dll platforms/qoffscreen.dll platforms/qminimal.dll
  styles/qwindowsvistastyle.dll imageformats/qgif.dll imageformats/qico.dll
  imageformats/qjpeg.dll)

set(copies)
foreach(dll IN LISTS tavrel_runtime_dlls)
  get_filename_component(name ${dll} NAME)
  set(copy ${TAVREL_PROGRAM_DIR}/${name})
  add_custom_command(OUTPUT ${copy} COMMAND ${CMAKE_COMMAND} -E copy ${dll} ${copy}
    DEPENDS ${dll} VERBATIM)
  list(APPEND copies ${copy})
endforeach()
foreach(plugin IN LISTS tavrel_plugins)
  set(copy ${CMAKE_BINARY_DIR}/plugins/${plugin})
  add_custom_command(OUTPUT ${copy}
    COMMAND ${CMAKE_COMMAND} -E copy ${TAVREL_WINDOWS_PREFIX}/plugins/${plugin} ${copy}
    DEPENDS ${TAVREL_WINDOWS_PREFIX}/plugins/${plugin} VERBATIM)
  list(APPEND copies ${copy})
endforeach()
# Qt's Russian texts, from the same Debian package as the Windows package's
# (Qt finds them in translations/ below its prefix).
set(tavrel_qt_translation /usr/share/qt6/translations/qtbase_ru.qm)
set(copy ${CMAKE_BINARY_DIR}/translations/qtbase_ru.qm)
add_custom_command(OUTPUT ${copy}
  COMMAND ${CMAKE_COMMAND} -E copy ${tavrel_qt_translation} ${copy}
  DEPENDS ${tavrel_qt_translation} VERBATIM)
list(APPEND copies ${copy})
add_custom_target(windows_runtime ALL DEPENDS ${copies})
# Qt finds its plugins and translations from the programs' folder: plugins/
# and translations/ beside bin/.
file(WRITE ${TAVREL_PROGRAM_DIR}/qt.conf "[Paths]\nPrefix=..\n")
