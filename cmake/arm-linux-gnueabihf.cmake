# Cross build for 32-bit ARM hard-float Linux (Raspberry Pi OS). Programs are
# linked statically so that qemu-arm runs them without a target root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(pirt_multiarch arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/cross-libraries.cmake)
# The code runs on every 32-bit Pi down to the ARM1176 of the Pi Zero and
# Pi 1: ARMv6 in ARM state with VFPv2 hard-float. (The cross toolchain's own
# libraries stay Debian's ARMv7 build; scripts/check-armv6.py checks ours.)
# Static programs need no position-independent code: the run-time's data
# area is then reached directly instead of through the GOT.
set(RT_ARM_FLAGS "-march=armv6 -marm -mfpu=vfp -mfloat-abi=hard -fno-pie")
set(CMAKE_C_FLAGS_INIT "${RT_ARM_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${RT_ARM_FLAGS}")
set(CMAKE_ASM_FLAGS_INIT "${RT_ARM_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -no-pie")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)
