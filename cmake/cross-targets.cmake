# The processors of the Linux cross builds, by Debian architecture: the GNU
# triplet of Debian's cross compiler (package g++-<triplet>), CMake's name of
# the processor and the qemu-user program (qemu-<name>) that runs the binaries.
set(QUORVANE_CROSS_ARCHS arm64 armhf i386 ppc64el s390x riscv64)

# Sets <prefix>_TRIPLET, <prefix>_PROCESSOR and <prefix>_QEMU for arch; the
# triplet stays empty for an architecture not in the list.
function(quorvane_cross_target arch prefix)
  set(table
    arm64   aarch64-linux-gnu     aarch64 aarch64
    armhf   arm-linux-gnueabihf   armv7l  arm
    i386    i686-linux-gnu        i686    i386
    ppc64el powerpc64le-linux-gnu ppc64le ppc64le
    s390x   s390x-linux-gnu       s390x   s390x
    riscv64 riscv64-linux-gnu     riscv64 riscv64)
  set(${prefix}_TRIPLET "" PARENT_SCOPE)
  while(table)
    list(POP_FRONT table name triplet processor qemu)
    if(name STREQUAL arch)
      set(${prefix}_TRIPLET ${triplet} PARENT_SCOPE)
      set(${prefix}_PROCESSOR ${processor} PARENT_SCOPE)
      set(${prefix}_QEMU qemu-${qemu} PARENT_SCOPE)
    endif()
  endwhile()
endfunction()
