# 64-bit ARM Linux (aarch64) on an x86-64 Debian machine, with Debian's cross compiler and the
# :arm64 multiarch libraries (tools/scripts/build-arm64.sh installs both), for the `arm64` preset.
# The aarch64 programs the build and the tests run go through qemu's user-mode emulator. The
# preset names JUCE_DIR: Debian's JUCE is the build machine's, whose CMake support and juceaide
# run there.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# At run time every aarch64 library, the dynamic loader and the C library among them, comes from the
# :arm64 packages (/lib/ld-linux-aarch64.so.1, /usr/lib/aarch64-linux-gnu), which qemu opens by
# their own paths. Not -L /usr/aarch64-linux-gnu: that folder's loader belongs to the cross C
# library, a different build from the :arm64 libc.so.6 it would load, and the two disagree on the
# loader's private data; the first pthread_create then never returns.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)

# pkg-config answers with the :arm64 packages' flags.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for aarch64")
