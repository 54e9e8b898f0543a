# Renders the artwork into a scratch folder and compares every file, byte for byte, with the
# committed pictures, application icons and contact sheet.
file(REMOVE_RECURSE "${OUT}")
execute_process(
    COMMAND "${TOOL}" --out "${OUT}" --sheet "${OUT}/contact-sheet.png" --icons "${OUT}/icons"
        --fonts "${FONTS}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the artwork renderer failed (${result})")
endif()

file(GLOB rendered RELATIVE "${OUT}" "${OUT}/*.png")
list(REMOVE_ITEM rendered contact-sheet.png)
file(GLOB committed RELATIVE "${RESOURCES}" "${RESOURCES}/*.png")
list(SORT rendered)
list(SORT committed)
if(NOT rendered STREQUAL committed)
    message(FATAL_ERROR "rendered ${rendered} but resources/ holds ${committed}")
endif()

set(differences "")
foreach(name IN LISTS rendered)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}/${name}" "${RESOURCES}/${name}"
        RESULT_VARIABLE differs)
    if(differs)
        list(APPEND differences "${name}")
    endif()
endforeach()
file(GLOB_RECURSE rendered_icons RELATIVE "${OUT}/icons" "${OUT}/icons/*.png")
file(GLOB_RECURSE committed_icons RELATIVE "${RESOURCES}/icons/hicolor" "${RESOURCES}/icons/hicolor/*.png")
list(SORT rendered_icons)
list(SORT committed_icons)
if(NOT rendered_icons STREQUAL committed_icons)
    message(FATAL_ERROR "rendered icons ${rendered_icons} but resources/icons holds ${committed_icons}")
endif()
foreach(name IN LISTS rendered_icons)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}/icons/${name}"
        "${RESOURCES}/icons/hicolor/${name}" RESULT_VARIABLE differs)
    if(differs)
        list(APPEND differences "icon ${name}")
    endif()
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}/contact-sheet.png" "${SHEET}"
    RESULT_VARIABLE differs)
if(differs)
    list(APPEND differences "contact sheet")
endif()

if(differences)
    message(FATAL_ERROR "differ from the renderer's output: ${differences} (run `make oxbloom_artwork`)")
endif()
message(STATUS "${rendered} and the contact sheet match the renderer byte for byte")
