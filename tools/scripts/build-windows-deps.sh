#!/usr/bin/env bash
# Builds the libraries the Windows x64 build links, as static MinGW-w64 libraries (.a only: no
# DLLs, no import libraries), from Debian's own source packages with Debian's patches, into
# PREFIX: include/, lib/, lib/pkgconfig/ and lib/cmake/. zlib, libpng and libjpeg-turbo serve
# JUCE's image loaders; libdeflate the editor's own PNG reader; libsndfile, with FLAC, Ogg Vorbis
# and Opus through libogg, libFLAC, libvorbis and opus, serves the renderer. Not MP3:
# libsndfile's MPEG support would add mpg123 and lame, some 95 s more of a build from scratch on
# two cores.
#   tools/scripts/build-windows-deps.sh PREFIX
# PREFIX/.complete records the key of a finished build: this script's contents and the Debian
# source versions. A run whose key matches does nothing; any other run rebuilds PREFIX anew.
# Link with: PKG_CONFIG_LIBDIR=PREFIX/lib/pkgconfig pkg-config --static --libs sndfile ...
set -euo pipefail

if [ $# -ne 1 ] || [ -z "$1" ]; then
    echo "usage: $0 PREFIX" >&2
    exit 2
fi
# Absolute: the .pc files and CMake package files record it.
prefix="$(realpath -m "$1")"
script="$(realpath "${BASH_SOURCE[0]}")"
host=x86_64-w64-mingw32
jobs="$(nproc)"
# Debian source packages, in the order they build (each after what it links).
sources=(zlib libdeflate libpng1.6 libjpeg-turbo libogg flac libvorbis opus libsndfile)
# What this script runs: the cross compilers and binutils, the build tools, and the
# decompressors for the upstream tarballs (.tar.gz, .tar.bz2, .tar.xz).
packages=(gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    cmake make nasm pkg-config ccache bzip2 xz-utils patch)

die() {
    echo "build-windows-deps: $*" >&2
    exit 1
}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Waits up to 10 minutes for another apt or dpkg run to finish instead of failing.
apt_get() {
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"
}

# apt-get source needs the source indexes of the archive the machine installs from.
ensure_deb_src() {
    if [ -z "$(apt-cache showsrc zlib 2>/dev/null)" ]; then
        [ -f /etc/apt/sources.list.d/debian.sources ] ||
            die "no deb-src entry, and no /etc/apt/sources.list.d/debian.sources to copy one from"
        echo "Adding the deb-src entries of /etc/apt/sources.list.d/debian.sources"
        sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            as_root tee /etc/apt/sources.list.d/oxbloom-deb-src.sources >/dev/null
        apt_get update -qq
    fi
}

# Installs only what is missing, so a second run touches nothing.
ensure_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$pkg")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        apt_get update -qq
        apt_get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# The versions of source package $1 that the archive offers, newest first (apt-get source
# takes the first).
source_versions() {
    local version sorted=() i
    while read -r version; do
        i=0
        while [ "$i" -lt ${#sorted[@]} ] && dpkg --compare-versions "${sorted[$i]}" gt "$version"; do
            i=$((i + 1))
        done
        sorted=("${sorted[@]:0:$i}" "$version" "${sorted[@]:$i}")
    done < <(apt-cache showsrc --only-source "$1" | sed -n 's/^Version: //p' | sort -u)
    [ ${#sorted[@]} -gt 0 ] || die "the archive has no source package $1"
    printf '%s\n' "${sorted[@]}"
}

# Downloads source package $1, unpacks its upstream tarball (.orig.tar.*) into src[$1] and
# applies Debian's patches (debian/patches/series: security fixes among them) from its Debian
# tarball, as Debian's own build does; nothing else from debian/ is used, and no .dsc: the
# archive has lacked a security update's .dsc and Debian tarball before. The newest version whose
# upstream and Debian tarballs are both there is used; if none has both, the newest upstream
# tarball alone, with a warning.
declare -A src used
fetch_source() {
    local pkg=$1 version upstream orig debian ext dir fallback=
    for version in $(source_versions "$pkg"); do
        upstream="${version#*:}"
        dir="$scratch/downloads/$pkg/$upstream"
        mkdir -p "$dir"
        (cd "$dir" && apt-get source --download-only --only-source "$pkg=$version") \
            >"$scratch/logs/download-$pkg.log" 2>&1 ||
            echo "apt-get source $pkg=$version failed (see $scratch/logs/download-$pkg.log); looking for its tarballs"
        orig='' debian=''
        for ext in xz bz2 gz; do
            [ -f "$dir/${pkg}_${upstream%-*}.orig.tar.$ext" ] && orig="$dir/${pkg}_${upstream%-*}.orig.tar.$ext"
            [ -f "$dir/${pkg}_$upstream.debian.tar.$ext" ] && debian="$dir/${pkg}_$upstream.debian.tar.$ext"
        done
        if [ -n "$orig" ] && [ -n "$debian" ]; then
            unpack_source "$pkg" "$version" "$orig" "$debian"
            return
        fi
        [ -n "$orig" ] && [ -z "$fallback" ] && fallback="$version $orig"
        echo "$pkg $version: the archive lacks its upstream or Debian tarball"
    done
    [ -n "$fallback" ] || die "no version of $pkg could be downloaded"
    echo "WARNING: $pkg is built from its upstream tarball alone, without Debian's patches"
    # shellcheck disable=SC2086 # version and tarball path
    unpack_source "$pkg" $fallback ""
}

# unpack_source PKG VERSION ORIG DEBIAN: DEBIAN may be empty.
unpack_source() {
    local pkg=$1 version=$2 orig=$3 debian=$4 patches name level
    src[$pkg]="$scratch/src/$pkg"
    used[$pkg]="$version $(basename "$orig")"
    mkdir -p "${src[$pkg]}"
    tar -xf "$orig" -C "${src[$pkg]}" --strip-components=1
    if [ -n "$debian" ]; then
        patches="$scratch/src/$pkg.debian"
        mkdir -p "$patches"
        tar -xf "$debian" -C "$patches"
        if [ -f "$patches/debian/patches/series" ]; then
            # Each line names a patch, with its strip level when it is not -p1.
            while read -r name level; do
                [ -z "$name" ] || [[ $name == \#* ]] && continue
                patch -d "${src[$pkg]}" --quiet --forward "${level:--p1}" \
                    <"$patches/debian/patches/$name" || die "$pkg: Debian's $name does not apply"
            done <"$patches/debian/patches/series"
            used[$pkg]+=" with $(grep -cv '^\s*\(#\|$\)' "$patches/debian/patches/series") Debian patches"
        fi
    fi
    echo "$pkg: ${used[$pkg]}"
}

# Replaces the exact text $2 with $3 in file $1. Fails naming the file and the text when the
# text is not there: an upstream change the correction does not know.
correct_file() {
    local file=$1 old=$2 new=$3 content
    content="$(<"$file")"
    if [[ $content != *"$old"* ]]; then
        printf 'build-windows-deps: %s does not contain the text to correct:\n%s\n' "$file" "$old" >&2
        exit 1
    fi
    printf '%s\n' "${content/"$old"/"$new"}" >"$file"
}

# Configures source folder $1 with CMake for Windows, static and -O2, with the options after
# $2, builds target $2 (all: everything) and installs it into the prefix.
cmake_build() {
    local dir=$1 target=$2 build
    shift 2
    build="$scratch/build/$(basename "$dir")"
    # LIBDIR typed as a path: untyped, libjpeg-turbo makes it absolute from the current folder.
    cmake -S "$dir" -B "$build" -G "Unix Makefiles" --toolchain "$scratch/mingw-w64.cmake" \
        "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR:PATH=lib -DBUILD_SHARED_LIBS=OFF \
        -DBUILD_TESTING=OFF "$@"
    cmake --build "$build" -j "$jobs" --target "$target"
    cmake --install "$build"
    if grep -v "^$prefix/" "$build/install_manifest.txt"; then
        die "$(basename "$dir") installed the files above outside $prefix"
    fi
}

build_zlib() {
    # Debian's repacked tarball has no win32/, which zlib's CMake build needs on MinGW (and
    # that build always makes the DLL too); its configure knows MinGW through CHOST.
    (cd "${src[zlib]}" &&
        CHOST=$host CC="$cc" CFLAGS=-O2 ./configure --static --prefix="$prefix" &&
        make -j "$jobs" install)
}

build_libdeflate() {
    # The static library alone: its Makefile's install target installs the DLL too. Named as
    # MinGW's linker looks for it, with a .pc file like the one that target writes.
    local dir="${src[libdeflate]}" version
    make -C "$dir" -j "$jobs" CC="$cc" AR="$host-ar" CFLAGS=-O2 libdeflatestatic.lib
    install -m 644 "$dir/libdeflate.h" "$prefix/include/"
    install -m 644 "$dir/libdeflatestatic.lib" "$prefix/lib/libdeflate.a"
    version="$(sed -n 's/^#define LIBDEFLATE_VERSION_STRING[[:space:]]*"\(.*\)"/\1/p' "$dir/libdeflate.h")"
    [ -n "$version" ] || die "libdeflate.h names no version"
    mkdir -p "$prefix/lib/pkgconfig"
    cat >"$prefix/lib/pkgconfig/libdeflate.pc" <<PC
prefix=$prefix
includedir=\${prefix}/include
libdir=\${prefix}/lib

Name: libdeflate
Description: Fast implementation of DEFLATE, zlib, and gzip
Version: $version
Libs: -L\${libdir} -ldeflate
Cflags: -I\${includedir}
PC
}

build_libpng() {
    cmake_build "${src[libpng1.6]}" all -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF \
        -DPNG_TESTS=OFF
}

build_libjpeg_turbo() {
    local dir="${src[libjpeg-turbo]}"
    cmake_build "$dir" all -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
        -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm
    # JUCE defines JPEG_INTERNALS, so jpeglib.h includes jpegint.h, which libjpeg-turbo does not
    # install (Debian's libjpeg62-turbo-dev adds it).
    install -m 644 "$dir/jpegint.h" "$prefix/include/"
    # JUCE includes jpeglib.h inside a namespace, and on MinGW names that namespace's boolean.
    # jconfig.h leaves boolean out when rpcndr.h (from windows.h) has declared it, so always
    # declare it. rpcndr.h's boolean is unsigned char too, the type the library was built with.
    correct_file "$prefix/include/jconfig.h" \
        '#ifndef __RPCNDR_H__            /* don'"'"'t conflict if rpcndr.h already read */
typedef unsigned char boolean;
#endif' \
        '/* Declared even after rpcndr.h (windows.h) has declared the same type, for code that
   includes jpeglib.h inside a namespace (JUCE). */
typedef unsigned char boolean;'
}

build_libogg() {
    cmake_build "${src[libogg]}" all -DINSTALL_DOCS=OFF
}

build_flac() {
    # libFLAC alone: the build also makes helper libraries for the programs and a benchmark.
    # No stack protector or FORTIFY_SOURCE: on MinGW they need libssp, which flac.pc does not
    # name.
    cmake_build "${src[flac]}" FLAC -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
        -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_STACK_PROTECTOR=OFF \
        -DWITH_FORTIFY_SOURCE=OFF -DWITH_OGG=ON
    # A static libFLAC needs FLAC__NO_DLL in its users, or the headers declare DLL imports.
    # shellcheck disable=SC2016 # ${includedir} is pkg-config's, not the shell's
    correct_file "$prefix/lib/pkgconfig/flac.pc" 'Cflags: -I${includedir}' \
        'Cflags: -I${includedir} -DFLAC__NO_DLL'
}

build_libvorbis() {
    cmake_build "${src[libvorbis]}" all
}

build_opus() {
    # Opus 1.3.1's CMake build needs files its release tarball lacks (opus_buildtype.cmake).
    # No stack protector and no FORTIFY_SOURCE (configure adds it unless already defined): on
    # MinGW they need libssp, which opus.pc does not name.
    (cd "${src[opus]}" &&
        ./configure --build="$(./config.guess)" --host=$host --prefix="$prefix" \
            --disable-shared --enable-static --disable-dependency-tracking --disable-doc \
            --disable-extra-programs --disable-stack-protector CC="$cc" \
            CFLAGS="-O2 -D_FORTIFY_SOURCE=0" &&
        make -j "$jobs" install)
}

build_libsndfile() {
    # libsndfile finds the codec libraries through its own CMake find modules, which leave out
    # FLAC__NO_DLL: without it, FLAC's headers declare DLL imports.
    cmake_build "${src[libsndfile]}" all -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
        -DENABLE_CPACK=OFF -DINSTALL_MANPAGES=OFF -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=OFF \
        -DCMAKE_C_FLAGS=-DFLAC__NO_DLL -DCMAKE_DISABLE_FIND_PACKAGE_Speex=ON \
        -DCMAKE_DISABLE_FIND_PACKAGE_SQLite3=ON
    # libsndfile quietly leaves out the codecs whose libraries it did not find.
    grep -q '^Requires.private: flac ogg vorbis vorbisenc opus *$' \
        "$prefix/lib/pkgconfig/sndfile.pc" || die "libsndfile was built without some codecs"
}

# Links a program calling each library into a -static .exe from pkg-config's link line alone,
# and checks that it loads only Windows' own DLLs. A C++ unit includes jpeglib.h the way
# JUCE does, after windows.h and inside a namespace.
check_prefix() {
    local check="$scratch/check" leftovers dlls dll
    leftovers="$(find "$prefix" -iname '*.dll' -o -iname '*.dll.a')"
    [ -z "$leftovers" ] || die "DLLs or import libraries in $prefix: $leftovers"
    mkdir -p "$check"
    cat >"$check/link.c" <<'EOF'
#include <stdio.h>
#include <png.h>
#include <jpeglib.h>
#include <sndfile.h>
#include <zlib.h>
#include <libdeflate.h>

int main(int argc, char **argv)
{
    SF_INFO info = {0};
    SNDFILE *file = sf_open(argc > 1 ? argv[1] : "missing.wav", SFM_READ, &info);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    struct jpeg_decompress_struct jpeg;
    struct jpeg_error_mgr error;
    unsigned char packed[64];
    uLongf packed_size = sizeof packed;

    struct libdeflate_decompressor *inflater = libdeflate_alloc_decompressor();

    libdeflate_free_decompressor(inflater);
    jpeg.err = jpeg_std_error(&error);
    jpeg_CreateDecompress(&jpeg, JPEG_LIB_VERSION, sizeof jpeg);
    jpeg_destroy_decompress(&jpeg);
    png_destroy_read_struct(&png, NULL, NULL);
    if (file != NULL)
        sf_close(file);
    return compress2(packed, &packed_size, (const Bytef *) "oxbloom", 7, 9) == Z_OK ? 0 : 1;
}
EOF
    cat >"$check/jpeg-namespace.cpp" <<'EOF'
#include <windows.h>
#include <cstdio>
#include <type_traits>

namespace jpeg
{
#define JPEG_INTERNALS
#include <jpeglib.h>
}

namespace helpers
{
using namespace jpeg;
using jpeg::boolean;
static_assert(std::is_same<boolean, unsigned char>::value, "boolean differs from the library's");
}
EOF
    local modules=(sndfile libpng libjpeg zlib libdeflate)
    # shellcheck disable=SC2046 # pkg-config's output is a list of words
    $host-gcc-posix -O2 -o "$check/link.exe" "$check/link.c" \
        $(pkg-config --static --cflags "${modules[@]}") -static \
        $(pkg-config --static --libs "${modules[@]}")
    $host-g++-posix -std=c++17 -fsyntax-only -I"$prefix/include" "$check/jpeg-namespace.cpp"
    dlls="$($host-objdump -p "$check/link.exe" | sed -n 's/^\tDLL Name: //p')"
    [ -n "$dlls" ] || die "objdump finds no DLL imports in $check/link.exe"
    for dll in $dlls; do
        case "${dll,,}" in
            kernel32.dll | msvcrt.dll | advapi32.dll | user32.dll | shell32.dll | shlwapi.dll | \
                ole32.dll | ws2_32.dll | api-ms-win-*) ;;
            *) die "$check/link.exe needs $dll, which Windows does not have" ;;
        esac
    done
    echo "Links statically, importing only ${dlls//$'\n'/ }: $(pkg-config --static --libs "${modules[@]}")"
}

# Everything that decides what gets built is in the key: a changed script or a new Debian
# version rebuilds.
ensure_deb_src
key="$({
    sha256sum <"$script"
    for pkg in "${sources[@]}"; do
        echo "$pkg $(source_versions "$pkg" | head -n 1)"
    done
} | sha256sum | cut -d ' ' -f 1)"
if [ -f "$prefix/.complete" ] && [ "$(head -n 1 "$prefix/.complete")" = "$key" ]; then
    echo "$prefix: cached"
    exit 0
fi

# Removes only what this script made: a prefix it finished or began (.building).
if [ -e "$prefix" ] && [ -n "$(ls -A "$prefix")" ] && [ ! -e "$prefix/.complete" ] &&
    [ ! -e "$prefix/.building" ]; then
    die "$prefix is not empty and was not made by this script: remove it, or choose another PREFIX"
fi
ensure_packages "${packages[@]}"

# A fixed scratch folder beside the prefix keeps compiler paths the same from one run to the
# next, so ccache finds its earlier results.
scratch="$prefix.build"
rm -rf "$prefix" "$scratch"
mkdir -p "$prefix" "$scratch/logs"
cd "$scratch"
touch "$prefix/.building"
log=
on_exit() {
    local status=$?
    if [ "$status" -eq 0 ]; then
        rm -rf "$scratch"
    else
        [ -n "$log" ] && tail -n 40 "$log" >&2
        echo "build-windows-deps: failed${log:+ (log: $log)}; work folder kept: $scratch" >&2
    fi
}
trap on_exit EXIT

cc="$host-gcc-posix"
launcher=()
if command -v ccache >/dev/null; then
    cc="ccache $cc"
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Only the prefix's own .pc files, never the build machine's.
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
unset PKG_CONFIG_PATH PKG_CONFIG_SYSROOT_DIR
cat >"$scratch/mingw-w64.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $host-gcc-posix)
set(CMAKE_CXX_COMPILER $host-g++-posix)
set(CMAKE_RC_COMPILER $host-windres)
# Libraries, headers and CMake packages come from the prefix, then from MinGW-w64's own.
set(CMAKE_FIND_ROOT_PATH "$prefix" /usr/$host)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF

for pkg in "${sources[@]}"; do
    fetch_source "$pkg"
done

declare -A tenths
for pkg in "${sources[@]}"; do
    name="${pkg%1.6}" # libpng1.6 builds as libpng
    log="$scratch/logs/$name.log"
    printf 'Building %-14s' "$name"
    start=${EPOCHREALTIME//[!0-9]/}
    "build_${name//-/_}" >"$log" 2>&1
    tenths[$name]=$(((${EPOCHREALTIME//[!0-9]/} - start) / 100000))
    printf '%4d.%d s\n' $((tenths[$name] / 10)) $((tenths[$name] % 10))
done
# So that the prefix can move (pkg-config --define-prefix resets ${prefix} alone), the .pc files
# name their other folders through ${prefix}.
sed -i --follow-symlinks "/^prefix=/!s|$prefix|\${prefix}|g" "$prefix"/lib/pkgconfig/*.pc
log="$scratch/logs/check.log"
check_prefix 2>&1 | tee "$log"

# Only what linking needs stays: the libraries' programs, scripts, manuals and documents go,
# and libtool's .la files, which nothing here reads.
rm -rf "${prefix:?}/bin" "${prefix:?}/share"
rm -f "$prefix"/lib/*.la
rm "$prefix/.building"
{
    echo "$key"
    for pkg in "${sources[@]}"; do
        echo "$pkg ${used[$pkg]}"
    done
} >"$prefix/.complete"

total=0
for name in "${!tenths[@]}"; do
    total=$((total + tenths[$name]))
done
printf 'Built in %d.%d s\n' $((total / 10)) $((total % 10))
echo "$prefix: done"
