# platform_library(NAME SOURCES ... HEADERS ...): a library of the platform
# layer, exported in the QZVLIBOO package and included as "<dir>/<header>.h".
# Its file is named for the package (libQZVLIBOO_<name>), so that it stands
# beside other libraries of a system without a clash.
function(platform_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;HEADERS" ${ARGN})
  add_library(${name} ${ARG_SOURCES})
  qzvliboo_library_file(${name} QZVLIBOO_${name})
  get_filename_component(dir ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/platform>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/QZVLIBOO/platform>)
  install(TARGETS ${name} EXPORT QZVLIBOOTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(FILES ${ARG_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/QZVLIBOO/platform/${dir})
endfunction()

# qzvliboo_library_file(TARGET FILE_NAME): names the library's file and gives
# a shared build the package's version, with the major version as SOVERSION.
# Installed shared, the library finds the package's other libraries beside
# it wherever the prefix is (CMAKE_SKIP_INSTALL_RPATH turns that off).
function(qzvliboo_library_file target file_name)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${file_name} VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  if(BUILD_SHARED_LIBS)
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  endif()
endfunction()
