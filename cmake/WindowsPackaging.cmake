# The Windows packages, from a cross build: `cmake --build BUILD --target oxbloom_windows_packages`
# stages the VST3 bundle, the factory presets, the Standalone and the renderer, then makes
#   tessaly-oxbloom-VERSION-win64-setup.exe   an installer (tools/packaging/windows, NSIS)
#   tessaly-oxbloom-VERSION-win64.zip         the same files in one folder, to copy by hand.

if(NOT OXBLOOM_SANITIZER STREQUAL "" OR NOT TARGET Oxbloom_VST3 OR NOT TARGET Oxbloom_Standalone
   OR NOT TARGET oxbloom-render OR NOT TARGET oxbloom_presets)
    return()
endif()

find_program(OXBLOOM_MAKENSIS makensis)
if(NOT OXBLOOM_MAKENSIS)
    message(STATUS "makensis not found: the Windows installer is not available")
    return()
endif()

set(OXBLOOM_WINDOWS_PACKAGE_NAME "tessaly-oxbloom-${PROJECT_VERSION}-win64")
set(OXBLOOM_WINDOWS_PACKAGE_DIR "${PROJECT_BINARY_DIR}/windows-package")
set(OXBLOOM_WINDOWS_SETUP "${OXBLOOM_WINDOWS_PACKAGE_DIR}/${OXBLOOM_WINDOWS_PACKAGE_NAME}-setup.exe")
set(OXBLOOM_WINDOWS_ZIP "${OXBLOOM_WINDOWS_PACKAGE_DIR}/${OXBLOOM_WINDOWS_PACKAGE_NAME}.zip")
set(stage "${OXBLOOM_WINDOWS_PACKAGE_DIR}/${OXBLOOM_WINDOWS_PACKAGE_NAME}")
set(script "${PROJECT_SOURCE_DIR}/tools/packaging/windows/tessaly-oxbloom.nsi")
set(readme "${PROJECT_SOURCE_DIR}/tools/packaging/windows/README.txt")

add_custom_command(OUTPUT "${OXBLOOM_WINDOWS_SETUP}" "${OXBLOOM_WINDOWS_ZIP}"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${stage}" "${OXBLOOM_WINDOWS_SETUP}" "${OXBLOOM_WINDOWS_ZIP}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${stage}/presets"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "$<TARGET_FILE_DIR:Oxbloom_VST3>/../.."
        "${stage}/tessaly-oxbloom.vst3"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${OXBLOOM_PRESETS_DIR}/vst3" "${stage}/presets"
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Oxbloom_Standalone> $<TARGET_FILE:oxbloom-render>
        "${readme}" "${stage}"
    COMMAND ${OXBLOOM_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DSTAGE=${stage}
        -DOUTFILE=${OXBLOOM_WINDOWS_SETUP} "${script}"
    COMMAND ${CMAKE_COMMAND} -E chdir "${OXBLOOM_WINDOWS_PACKAGE_DIR}"
        ${CMAKE_COMMAND} -E tar cf "${OXBLOOM_WINDOWS_ZIP}" --format=zip
        "${OXBLOOM_WINDOWS_PACKAGE_NAME}"
    DEPENDS Oxbloom_VST3 Oxbloom_Standalone oxbloom-render oxbloom_presets "${script}" "${readme}"
        "${OXBLOOM_PRESETS_DIR}/vst3.stamp"
    COMMENT "Making the Windows installer and zip"
    VERBATIM)
add_custom_target(oxbloom_windows_packages ALL
    DEPENDS "${OXBLOOM_WINDOWS_SETUP}" "${OXBLOOM_WINDOWS_ZIP}")
