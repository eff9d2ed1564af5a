# Cross build of the Windows engine on Debian:
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The compiler is clang targeting mingw-w64 with its own lld (packages
# clang-16 and lld-16, or clang and lld), with the headers and libraries of
# mingw-w64's posix runtime (packages g++-mingw-w64-x86-64-posix and
# mingw-w64-tools): clang gives Windows' native thread-local storage, so the
# engine searches with several threads.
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

# The newest clang that has its own lld beside it: clang 16 keeps the
# address of the thread's storage in a register where clang 14 loads it
# again at nearly every access (a tenth of the search speed), and the objects
# of a clang need an lld at least as new.
function(quorvane_lld_beside compiler out_compiler out_lld)
  string(MAKE_C_IDENTIFIER "QUORVANE_FOUND_${compiler}" found)
  find_program(${found} NAMES ${compiler})
  get_filename_component(real "${${found}}" REALPATH)
  get_filename_component(dir "${real}" DIRECTORY)
  if(${found} AND EXISTS "${dir}/ld.lld")
    set(${out_compiler} "${${found}}" PARENT_SCOPE)
    set(${out_lld} "${dir}/ld.lld" PARENT_SCOPE)
  else()
    set(${out_lld} "" PARENT_SCOPE)
  endif()
endfunction()
if(NOT CMAKE_CXX_COMPILER)
  foreach(candidate clang++-16 clang++-15 clang++ clang++-14)
    quorvane_lld_beside(${candidate} compiler lld)
    if(lld)
      set(CMAKE_CXX_COMPILER ${compiler})
      break()
    endif()
  endforeach()
  if(NOT CMAKE_CXX_COMPILER)
    message(FATAL_ERROR "The Windows build needs clang++ and its ld.lld (packages clang-16 and lld-16, or clang and lld); "
      "-DCMAKE_CXX_COMPILER=${QUORVANE_MINGW_PREFIX}-g++-posix builds a one-thread engine without them")
  endif()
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
  quorvane_lld_beside(${CMAKE_CXX_COMPILER} compiler lld)
  if(NOT lld)
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} has no ld.lld beside it (install the lld of the same version)")
  endif()
  # The threads of the posix runtime's C++ library are winpthreads (-pthread
  # links them).
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " --ld-path=${lld} -pthread -L${QUORVANE_MINGW_GCC_DIR}")
endif()
