# cmake --install: the interface headers under include/pirt (programs
# include <pirt/runtime.h> or <pirt/named.h> with include/ on their path),
# the manual page pirt(3), libpirt.a, the CMake package pirt
# (find_package(pirt) gives pirt::runtime), the pkg-config file pirt.pc,
# the programs with their manual pages, and the licence files. Component
# dev holds the library, tools the programs.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(pirt_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/pirt)
install(FILES ${PROJECT_SOURCE_DIR}/runtime/runtime.h ${PROJECT_SOURCE_DIR}/runtime/named.h
  ${PROJECT_BINARY_DIR}/include/pirt/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pirt COMPONENT dev)
install(FILES ${PROJECT_SOURCE_DIR}/runtime/core/dseg.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pirt/core COMPONENT dev)
# The reference of the interface, man 3 pirt (runtime/CMakeLists.txt makes it).
install(FILES ${PROJECT_BINARY_DIR}/man/pirt.3.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT dev)
install(TARGETS runtime EXPORT pirt-targets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(EXPORT pirt-targets NAMESPACE pirt:: DESTINATION ${pirt_cmake_dir} COMPONENT dev)
foreach(program vscreen vscreen-png pirt-check multiprocessing-demo)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
  endif()
endforeach()

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/pirt-config.cmake.in
  ${PROJECT_BINARY_DIR}/pirt-config.cmake INSTALL_DESTINATION ${pirt_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/pirt-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/pirt-config.cmake ${PROJECT_BINARY_DIR}/pirt-config-version.cmake
  DESTINATION ${pirt_cmake_dir} COMPONENT dev)

file(RELATIVE_PATH pirt_pc_to_prefix /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" pirt_pc_to_prefix "${pirt_pc_to_prefix}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/pirt.pc.in ${PROJECT_BINARY_DIR}/pirt.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/pirt.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

# A Debian package has its own copyright and changelog in
# share/doc/<package> (cmake/packages.cmake); any other install gets the
# licence files as they are.
option(PIRT_DEBIAN "Install for the Debian packages of make deb" OFF)
if(PIRT_DEBIAN)
  include(${CMAKE_CURRENT_LIST_DIR}/packages.cmake)
else()
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/NOTICE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT dev)
endif()
