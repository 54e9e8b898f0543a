# Debian packages the project needs, and a function that installs the missing ones.
# Sourced by install.sh and test.sh.

OXBLOOM_BUILD_PACKAGES=(cmake ninja-build g++ make pkg-config ccache juce-modules-source zlib1g-dev libpng-dev
    libdeflate-dev libjpeg-dev libfreetype-dev libfontconfig1-dev libasound2-dev libx11-dev
    libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libflac-dev libogg-dev libvorbis-dev
    libsndfile1-dev fonts-dejavu-core)
# What making the .deb and .tar.gz needs (dpkg-shlibdeps computes the dependencies).
OXBLOOM_PACKAGING_PACKAGES=(dpkg-dev help2man lintian man-db)
# lv2-dev puts LV2 bundles in /usr/lib/lv2, as a DAW does: the LV2 tests must not see them.
# lilv-utils gives lv2info, which lists what an LV2 host finds.
# sordi gives sord_validate, which lv2_validate runs, and sordi, which reads Turtle as N-Triples.
# lame, vorbis-tools, flac and opus-tools encode the renderer's MP3, Ogg, FLAC and Opus inputs.
# The test suite builds and checks the packages too.
OXBLOOM_TEST_PACKAGES=(googletest libgtest-dev libbenchmark-dev xvfb xauth x11-apps imagemagick
    fonts-dejavu-core clang libclang-rt-14-dev lld clang-format git lv2-dev lilv-utils sordi
    lame vorbis-tools flac opus-tools
    "${OXBLOOM_PACKAGING_PACKAGES[@]}")
# The aarch64 cross build (tools/scripts/build-arm64.sh): Debian's cross compiler, qemu to run
# what it builds, and the :arm64 libraries the plug-in, the tools and the tests link. JUCE's
# sources and CMake support are the host's (juce-modules-source above).
OXBLOOM_ARM64_PACKAGES=(g++-aarch64-linux-gnu qemu-user pkg-config:arm64 zlib1g-dev:arm64
    libpng-dev:arm64 libdeflate-dev:arm64 libjpeg-dev:arm64 libfreetype-dev:arm64 libfontconfig1-dev:arm64
    libasound2-dev:arm64 libx11-dev:arm64 libxrandr-dev:arm64 libxinerama-dev:arm64
    libxcursor-dev:arm64 libxext-dev:arm64 libflac-dev:arm64 libogg-dev:arm64 libvorbis-dev:arm64
    libsndfile1-dev:arm64 libgtest-dev:arm64)

# The Windows x64 cross build (tools/scripts/build-windows.sh): Debian's MinGW-w64 with posix
# threads, Wine and an X server to run and test what it builds, NSIS for the installer, and
# GoogleTest's sources. tools/scripts/build-windows-deps.sh builds the static libraries from
# Debian's source packages: dpkg-dev unpacks them, nasm assembles libjpeg-turbo's SIMD code.
OXBLOOM_WINDOWS_PACKAGES=(cmake ninja-build make pkg-config ccache juce-modules-source googletest
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 dpkg-dev nasm
    bzip2 xz-utils wine wine64 xvfb xauth nsis unzip)

oxbloom_as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs only what is missing, so a second run touches nothing.
oxbloom_ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        oxbloom_as_root apt-get update -qq
        oxbloom_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# Lets apt install arm64 packages beside the machine's own (multiarch).
oxbloom_add_arm64_architecture() {
    if ! dpkg --print-foreign-architectures | grep -qx arm64; then
        oxbloom_as_root dpkg --add-architecture arm64
        oxbloom_as_root apt-get update -qq
    fi
}

# Lets apt-get source unpack Debian's source packages: the deb-src twins of the machine's own
# archive entries.
oxbloom_enable_source_packages() {
    [ -n "$(apt-cache showsrc zlib 2>/dev/null)" ] && return
    [ -f /etc/apt/sources.list.d/debian.sources ] || {
        echo "no deb-src entry, and no /etc/apt/sources.list.d/debian.sources to copy one from" >&2
        return 1
    }
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
        oxbloom_as_root tee /etc/apt/sources.list.d/oxbloom-deb-src.sources >/dev/null
    oxbloom_as_root apt-get update -qq
}

# Where the Windows build's static libraries live: OXBLOOM_WINDOWS_DEPS, by default a cache folder
# that outlives build trees. Exported, for the presets that read it.
oxbloom_use_windows_deps() {
    OXBLOOM_WINDOWS_DEPS="$(realpath -m "${OXBLOOM_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/tessaly-oxbloom/mingw64}")"
    export OXBLOOM_WINDOWS_DEPS
}

# The build's environment: one compiler cache shared between checkouts in different folders, so
# CI rebuilds are quick, and one job per core. Ninja's default of two more than the cores costs
# a fifth more CPU time per compile on two cores, where every compile is CPU-bound.
oxbloom_build_environment() {
    export CCACHE_BASEDIR="$1"
    export CCACHE_NOHASHDIR=true
    export CCACHE_MAXSIZE=8G
    # A miss costs no extra run of the preprocessor: the compiler's own dependency list keys the
    # cache.
    export CCACHE_DEPEND=true
    CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
    CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
    export CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL
}

# The X client libraries JUCE opens at run time, for preloading under LeakSanitizer.
oxbloom_x_libraries() {
    local libs=() lib
    for lib in libX11.so.6 libXext.so.6 libXrandr.so.2 libXinerama.so.1 libXcursor.so.1 libXrender.so.1 libfreetype.so.6 libfontconfig.so.1; do
        local path
        path="$(ldconfig -p | awk -v l="$lib" '$1 == l { print $NF; exit }')"
        [ -n "$path" ] && libs+=("$path")
    done
    (IFS=:; echo "${libs[*]}")
}
