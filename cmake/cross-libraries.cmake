# Included by the cross toolchain files, after they set pirt_multiarch (the
# target's multiarch name). The target's libraries beyond the toolchain's
# own (SDL2, libpng, giflib, zlib) are Debian's multiarch packages
# (libsdl2-dev:armhf, ...), installed beside the machine's own in
# /usr/lib/<multiarch> with their headers in /usr/include: find_package
# searches there as well as in the cross toolchain's root, and pkg-config
# reads only the target's .pc files unless the caller named its own folder.
set(CMAKE_LIBRARY_ARCHITECTURE ${pirt_multiarch})
list(APPEND CMAKE_FIND_ROOT_PATH /)
if(NOT DEFINED ENV{PKG_CONFIG_LIBDIR})
  set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${pirt_multiarch}/pkgconfig:/usr/share/pkgconfig)
endif()
