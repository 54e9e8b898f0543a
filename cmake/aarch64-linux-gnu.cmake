# Cross-builds Oxbloom for 64-bit ARM Linux (aarch64) on an x86-64 Debian machine, with Debian's
# cross compiler and the :arm64 multiarch libraries (tools/scripts/build-arm64.sh installs both):
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# The aarch64 programs the build and the tests run go through qemu's user-mode emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The cross C library lives in /usr/aarch64-linux-gnu; the libraries the plug-in links and opens
# come from the :arm64 packages in /usr/lib/aarch64-linux-gnu, which qemu finds by itself.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)

# pkg-config answers with the :arm64 packages' flags.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for aarch64")

# Debian's JUCE is the same source for every architecture; its CMake support and juceaide (which
# writes BinaryData and the plug-in headers) run on the build machine, so they are the host's.
set(JUCE_DIR /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 CACHE PATH "Debian's JUCE CMake support")
