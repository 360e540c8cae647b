# Cross build for 64-bit ARM Linux with Debian's aarch64 cross compiler and the arm64 libraries
# of multiarch (scripts/deps --arch arm64); test programs run under qemu user emulation.
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries and headers: the cross compiler's own folder and the multiarch arm64 packages (whose
# headers live under /usr/include and /usr/lib/aarch64-linux-gnu); programs come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# ctest and gtest_discover_tests run the test programs through the emulator.
find_program(NOCTELLE_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(NOCTELLE_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${NOCTELLE_QEMU_AARCH64})
endif()
