# cmake --install: the header tree under include/pirt, libruntime.a, the
# CMake package pirt (find_package(pirt) gives pirt::runtime), the
# pkg-config file pirt.pc and the viewer vscreen.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(pirt_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/pirt)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/runtime/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pirt
  FILES_MATCHING PATTERN "*.h")
install(TARGETS runtime EXPORT pirt-targets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT pirt-targets NAMESPACE pirt:: DESTINATION ${pirt_cmake_dir})
if(TARGET vscreen)
  install(TARGETS vscreen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/pirt-config.cmake.in
  ${PROJECT_BINARY_DIR}/pirt-config.cmake INSTALL_DESTINATION ${pirt_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/pirt-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/pirt-config.cmake ${PROJECT_BINARY_DIR}/pirt-config-version.cmake
  DESTINATION ${pirt_cmake_dir})

file(RELATIVE_PATH pirt_pc_to_prefix /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" pirt_pc_to_prefix "${pirt_pc_to_prefix}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/pirt.pc.in ${PROJECT_BINARY_DIR}/pirt.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/pirt.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
