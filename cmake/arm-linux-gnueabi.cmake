# Cross build for the ARM1176 of the Pi Zero and Pi 1, checked by running
# it: Debian's armel toolchain, whose libc, libstdc++ and libgcc are ARMv5TE
# code, with the run-time compiled for ARMv6 in ARM state with VFPv2 and the
# soft-float calling convention that armel's libraries use. Every test
# program runs under qemu's ARM1176 model, which refuses any later
# instruction. Programs are linked statically so that qemu-arm runs them
# without a target root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(RT_ARM_FLAGS "-march=armv6 -marm -mfpu=vfp -mfloat-abi=softfp -fno-pie")
set(CMAKE_C_FLAGS_INIT "${RT_ARM_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${RT_ARM_FLAGS}")
set(CMAKE_ASM_FLAGS_INIT "${RT_ARM_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -no-pie")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -cpu arm1176)
# The ARM1176 has no divide instruction: the division tests expect the
# software division there.
set(RT_DIVISION_DEFAULT software)
