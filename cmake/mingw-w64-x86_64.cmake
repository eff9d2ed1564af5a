# Cross build of the Windows engine on Debian:
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The compiler is clang (packages clang and lld) targeting mingw-w64, with the
# headers and libraries of mingw-w64's posix runtime (packages
# g++-mingw-w64-x86-64-posix and mingw-w64-tools): clang gives Windows'
# native thread-local storage, so the engine searches with several threads.
# mingw-w64's g++ only emulates thread-local storage, a call per access; a
# build with -DCMAKE_CXX_COMPILER=x86_64-w64-mingw32-g++-posix still works,
# and searches on one thread.
# The binaries are linked statically, so that they need no DLL beyond those
# every Windows has (KERNEL32 and the C runtime msvcrt).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUORVANE_MINGW_PREFIX x86_64-w64-mingw32)
set(QUORVANE_MINGW_ROOT /usr/${QUORVANE_MINGW_PREFIX})
set(CMAKE_RC_COMPILER ${QUORVANE_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH ${QUORVANE_MINGW_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

if(NOT CMAKE_CXX_COMPILER)
  find_program(QUORVANE_MINGW_CLANG NAMES clang++ clang++-14)
  find_program(QUORVANE_MINGW_LLD NAMES ld.lld)
  if(NOT QUORVANE_MINGW_CLANG OR NOT QUORVANE_MINGW_LLD)
    message(FATAL_ERROR "The Windows build needs clang++ and ld.lld (packages clang and lld); "
      "-DCMAKE_CXX_COMPILER=${QUORVANE_MINGW_PREFIX}-g++-posix builds a one-thread engine without them")
  endif()
  set(CMAKE_CXX_COMPILER ${QUORVANE_MINGW_CLANG})
endif()

if(CMAKE_CXX_COMPILER MATCHES "clang")
  # clang finds the mingw-w64 headers and libraries below the sysroot, but
  # not the C++ library of the posix runtime, whose folder has a suffix
  # (lib/gcc/x86_64-w64-mingw32/12-posix): g++ tells where it is.
  execute_process(COMMAND ${QUORVANE_MINGW_PREFIX}-g++-posix -print-libgcc-file-name
    OUTPUT_VARIABLE QUORVANE_MINGW_LIBGCC OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed OR NOT EXISTS "${QUORVANE_MINGW_LIBGCC}")
    message(FATAL_ERROR "The Windows build takes its C++ library from ${QUORVANE_MINGW_PREFIX}-g++-posix "
      "(package g++-mingw-w64-x86-64-posix), which is not installed")
  endif()
  get_filename_component(QUORVANE_MINGW_GCC_DIR ${QUORVANE_MINGW_LIBGCC} DIRECTORY)
  set(QUORVANE_MINGW_CXX_INCLUDE ${QUORVANE_MINGW_GCC_DIR}/include/c++)
  set(CMAKE_CXX_COMPILER_TARGET ${QUORVANE_MINGW_PREFIX})
  set(CMAKE_SYSROOT ${QUORVANE_MINGW_ROOT})
  set(CMAKE_CXX_FLAGS_INIT "-isystem ${QUORVANE_MINGW_CXX_INCLUDE} \
-isystem ${QUORVANE_MINGW_CXX_INCLUDE}/${QUORVANE_MINGW_PREFIX} -isystem ${QUORVANE_MINGW_CXX_INCLUDE}/backward")
  # The threads of the posix runtime's C++ library are winpthreads (-pthread
  # links them).
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -fuse-ld=lld -pthread -L${QUORVANE_MINGW_GCC_DIR}")
endif()
