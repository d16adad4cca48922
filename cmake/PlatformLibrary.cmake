# platform_library(NAME SOURCES ... HEADERS ...): a library of the platform
# layer, exported in the QZVLIBOO package and included as "<dir>/<header>.h".
function(platform_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;HEADERS" ${ARGN})
  add_library(${name} ${ARG_SOURCES})
  get_filename_component(dir ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/platform>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/QZVLIBOO/platform>)
  install(TARGETS ${name} EXPORT QZVLIBOOTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(FILES ${ARG_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/QZVLIBOO/platform/${dir})
endfunction()
