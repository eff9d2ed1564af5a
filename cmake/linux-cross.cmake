# Cross build of the Linux engine for another processor with Debian's cross
# compilers, named by the Debian architecture (cmake/cross-targets.cmake):
#   cmake -S . -B build/cross/arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/linux-cross.cmake -DQUORVANE_CROSS_ARCH=arm64
# The binaries are linked statically, so that qemu-user runs them as they
# are, without the target's libraries (qemu-aarch64 build/cross/arm64/quorvane).
set(QUORVANE_CROSS_ARCH "" CACHE STRING "Debian architecture of the cross build")
# try_compile projects read this file again and must make the same choice.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVANE_CROSS_ARCH)

include(${CMAKE_CURRENT_LIST_DIR}/cross-targets.cmake)
quorvane_cross_target("${QUORVANE_CROSS_ARCH}" CROSS)
if(NOT CROSS_TRIPLET)
  message(FATAL_ERROR "QUORVANE_CROSS_ARCH='${QUORVANE_CROSS_ARCH}': give one of ${QUORVANE_CROSS_ARCHS}")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${CROSS_PROCESSOR})
set(CMAKE_C_COMPILER ${CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${CROSS_TRIPLET}-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CROSS_QEMU})

set(CMAKE_FIND_ROOT_PATH /usr/${CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
