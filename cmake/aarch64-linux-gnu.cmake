# Cross-compiling for 64-bit ARM (phones' processors) with Debian's cross
# toolchain (crossbuild-essential-arm64) and its arm64 library packages.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# pkg-config must read the arm64 .pc files, not the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
# Tests and the program run under user-mode emulation.
find_program(ZOLVEY_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(ZOLVEY_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZOLVEY_QEMU_AARCH64})
endif()
