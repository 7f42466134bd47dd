# The Debian packages of make deb, made by CPack from the install
# components: libpirt-dev (dev) and pirt-tools (tools). The build is
# configured with the prefix /usr, so that the library lands in the
# multiarch directory.
set(pirt_maintainer "pirt developers <maintainers@users.noreply.c-seed-113da972.example>")
set(pirt_packages dev libpirt-dev tools pirt-tools)

# The architecture is the target's, also in a cross build.
if(CMAKE_CROSSCOMPILING)
  set(pirt_deb_arches arm armhf aarch64 arm64)
  list(FIND pirt_deb_arches ${CMAKE_SYSTEM_PROCESSOR} i)
  math(EXPR i "${i} + 1")
  list(GET pirt_deb_arches ${i} pirt_deb_arch)
else()
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE pirt_deb_arch
    OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()

# copyright in Debian's machine-readable format, from LICENSE and NOTICE:
# licence texts are indented by one space, empty lines become " .".
function(pirt_debian_text input output)
  string(REGEX REPLACE "\n+$" "" text "${input}")
  string(REGEX REPLACE "\n\n" "\n.\n" text "${text}")
  string(REGEX REPLACE "\n\n" "\n.\n" text "${text}")
  string(REGEX REPLACE "\n" "\n " text " ${text}")
  set(${output} "${text}" PARENT_SCOPE)
endfunction()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE
  ${PROJECT_SOURCE_DIR}/NOTICE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE mit_text)
string(REGEX REPLACE "^MIT License\n\nCopyright[^\n]*\n\n" "" mit_text "${mit_text}")
pirt_debian_text("${mit_text}" mit_text)
file(READ ${PROJECT_SOURCE_DIR}/NOTICE notice)
string(REGEX REPLACE ".*\n(---+\nSIL OPEN FONT LICENSE)" "\\1" ofl_text "${notice}")
pirt_debian_text("${ofl_text}" ofl_text)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)

foreach(package dev tools)
  list(FIND pirt_packages ${package} i)
  math(EXPR i "${i} + 1")
  list(GET pirt_packages ${i} pirt_deb_name)
  set(doc ${PROJECT_BINARY_DIR}/debian/${pirt_deb_name})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${doc}/changelog @ONLY)
  execute_process(COMMAND gzip -9nf ${doc}/changelog)
  install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${doc}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${pirt_deb_name} COMPONENT ${package})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pirt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${pirt_maintainer})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL dev tools)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${pirt_deb_arch})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libpirt-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libc6-dev | libc-dev, libstdc++-12-dev | libstdc++-dev")
set(CPACK_COMPONENT_DEV_DESCRIPTION "run-time library for native programs on the Raspberry Pi
The static library libpirt.a with its header <pirt/runtime.h>: the
process entry, a run-time data area, a frame heap and about a hundred
numbered intrinsics for arithmetic, character devices, framebuffer
graphics with built-in fonts, keyboard and mouse, time, sound, processes,
shared memory and locks; <pirt/named.h> names each for people, and the
manual page pirt(3) describes them all. It comes with the CMake package
pirt and the pkg-config file pirt.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME pirt-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "virtual-screen viewer and demo of the pirt run-time
vscreen shows the screen of a program built on the pirt run-time in a
window, in the terminal or on a framebuffer of another format;
vscreen-png writes such a screen as a PNG picture. pirt-check tells what
the run-time finds on the machine and what to do about it. multiprocessing-demo
sorts the same values with nine algorithms at once, each in its own
process and panel.")
# The programs link their libraries dynamically (make deb overrides the
# static linking of the cross builds). dpkg-shlibdeps names the packages
# that hold them, also for another architecture: the target's libraries are
# Debian's multiarch packages, found through their ld.so.conf.d entries.
set(CPACK_DEBIAN_TOOLS_PACKAGE_SHLIBDEPS ON)

include(CPack)
