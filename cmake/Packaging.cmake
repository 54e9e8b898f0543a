# Install rules and the packages: `cmake --build BUILD --target package` makes
# tessaly-oxbloom_VERSION_ARCH.deb (amd64, or arm64 from the aarch64 cross build) and a .tar.gz of
# the same tree, laid out as a Linux distribution installs plug-ins (prefix /usr). Only
# unsanitized builds package.

# Windows has an installer and a zip of its own instead (cmake/WindowsPackaging.cmake).
if(WIN32)
    include(WindowsPackaging)
    return()
endif()

# Debian's name for the machine the build is for.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(OXBLOOM_DEB_ARCHITECTURE arm64)
else()
    set(OXBLOOM_DEB_ARCHITECTURE amd64)
endif()

if(NOT OXBLOOM_SANITIZER STREQUAL "" OR NOT TARGET Oxbloom_VST3 OR NOT TARGET Oxbloom_LV2
   OR NOT TARGET Oxbloom_Standalone OR NOT TARGET oxbloom-render)
    return()
endif()

# help2man writes the renderer's manual page; without it (a plain build from source) there are
# no packages. tools/scripts/package.sh and the test command install it.
find_program(OXBLOOM_HELP2MAN help2man)
find_program(OXBLOOM_GZIP gzip)
if(NOT OXBLOOM_HELP2MAN OR NOT OXBLOOM_GZIP)
    message(STATUS "help2man not found: the package target is not available")
    return()
endif()

set(packaging "${PROJECT_SOURCE_DIR}/tools/packaging")
set(generated "${PROJECT_BINARY_DIR}/packaging")
set(maintainer "Tessaly DSP <support@tessaly-dsp.invalid>")

# Manual pages and the changelog, compressed as Debian keeps them (gzip -9n: no name, no time).
# The renderer's page is written by help2man from its --help, so the two cannot drift apart; a
# cross build takes the native build's page (tests/cross checks that its --help is the same).
if(CMAKE_CROSSCOMPILING)
    add_custom_command(OUTPUT "${generated}/oxbloom-render.1.gz"
        COMMAND ${CMAKE_COMMAND} "-DFROM=${OXBLOOM_NATIVE_BUILD}/packaging/oxbloom-render.1.gz"
            "-DTO=${generated}" -P "${OXBLOOM_COPY_FROM_NATIVE}"
        DEPENDS "${OXBLOOM_NATIVE_BUILD}/packaging/oxbloom-render.1.gz"
        COMMENT "Taking the renderer's manual page from the native build"
        VERBATIM)
else()
    add_custom_command(OUTPUT "${generated}/oxbloom-render.1.gz"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${generated}"
        COMMAND ${OXBLOOM_HELP2MAN} --no-info --section 1 --source "Tessaly DSP"
            --name "render audio files through the Oxbloom plug-in"
            --version-string "oxbloom-render ${PROJECT_VERSION}"
            --output "${generated}/oxbloom-render.1" $<TARGET_FILE:oxbloom-render>
        COMMAND ${OXBLOOM_GZIP} -9nf "${generated}/oxbloom-render.1"
        DEPENDS oxbloom-render
        COMMENT "Writing the renderer's manual page from its --help"
        VERBATIM)
endif()
add_custom_command(OUTPUT "${generated}/tessaly-oxbloom.1.gz"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${generated}"
    COMMAND ${CMAKE_COMMAND} -E copy "${packaging}/tessaly-oxbloom.1" "${generated}/"
    COMMAND ${OXBLOOM_GZIP} -9nf "${generated}/tessaly-oxbloom.1"
    DEPENDS "${packaging}/tessaly-oxbloom.1"
    VERBATIM)
add_custom_command(OUTPUT "${generated}/changelog.gz"
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/CHANGELOG.md
        -DOUT=${generated}/changelog -DPACKAGE=tessaly-oxbloom -DMAINTAINER=${maintainer}
        -P "${packaging}/DebianChangelog.cmake"
    COMMAND ${OXBLOOM_GZIP} -9nf "${generated}/changelog"
    DEPENDS "${PROJECT_SOURCE_DIR}/CHANGELOG.md" "${packaging}/DebianChangelog.cmake"
    COMMENT "Writing the package changelog from CHANGELOG.md"
    VERBATIM)
add_custom_target(oxbloom_package_files ALL DEPENDS "${generated}/oxbloom-render.1.gz"
    "${generated}/tessaly-oxbloom.1.gz" "${generated}/changelog.gz")

set(artefacts "${PROJECT_BINARY_DIR}/source/Oxbloom_artefacts/$<CONFIG>")
install(DIRECTORY "${artefacts}/VST3/tessaly-oxbloom.vst3" DESTINATION lib/vst3
    USE_SOURCE_PERMISSIONS)
install(DIRECTORY "${artefacts}/LV2/tessaly-oxbloom.lv2" DESTINATION lib/lv2
    USE_SOURCE_PERMISSIONS)
install(PROGRAMS "${artefacts}/Standalone/tessaly-oxbloom" DESTINATION bin)
install(TARGETS oxbloom-render RUNTIME DESTINATION bin)

install(DIRECTORY "${OXBLOOM_PRESETS_DIR}/vst3/"
    DESTINATION "share/vst3/presets/Tessaly DSP/Oxbloom")
install(DIRECTORY "${OXBLOOM_PRESETS_DIR}/lv2/tessaly-oxbloom-presets.lv2" DESTINATION lib/lv2)

install(FILES "${packaging}/tessaly-oxbloom.desktop" DESTINATION share/applications)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/resources/icons/hicolor" DESTINATION share/icons)
install(FILES "${generated}/oxbloom-render.1.gz" "${generated}/tessaly-oxbloom.1.gz"
    DESTINATION share/man/man1)
install(FILES "${packaging}/copyright" "${generated}/changelog.gz"
    DESTINATION share/doc/tessaly-oxbloom)

set(CPACK_PACKAGE_NAME "tessaly-oxbloom")
set(CPACK_PACKAGE_VENDOR "Tessaly DSP")
set(CPACK_PACKAGE_CONTACT "${maintainer}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tessaly-dsp.invalid")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vintage recording effect (VST3, LV2 and standalone)")
set(CPACK_PACKAGE_DESCRIPTION "Oxbloom gives a track the sound of an old recording: a mid-range
drive (Age), tape hiss swayed by an LFO (Movement), crackle (Dust), input and
output gain, and Track, Mono and Clip switches, with a film-strip editor and
twelve factory presets. This package holds the VST3 and LV2 plug-ins, the
standalone application and oxbloom-render, which renders audio files through
the plug-in.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${OXBLOOM_DEB_ARCHITECTURE}")
set(CPACK_PACKAGE_FILE_NAME "tessaly-oxbloom_${PROJECT_VERSION}_${OXBLOOM_DEB_ARCHITECTURE}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# JUCE opens the X client libraries at run time (dlopen), where dpkg-shlibdeps cannot see them;
# without them no editor or standalone window opens.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libx11-6, libxext6, libxcursor1, libxinerama1, libxrender1, libxrandr2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
