# Renders the artwork into a scratch folder and compares every file, byte for byte, with the
# committed pictures and contact sheet.
file(REMOVE_RECURSE "${OUT}")
execute_process(
    COMMAND "${TOOL}" --out "${OUT}" --sheet "${OUT}/contact-sheet.png" --fonts "${FONTS}"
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
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}/contact-sheet.png" "${SHEET}"
    RESULT_VARIABLE differs)
if(differs)
    list(APPEND differences "contact sheet")
endif()

if(differences)
    message(FATAL_ERROR "differ from the renderer's output: ${differences} (run `make oxbloom_artwork`)")
endif()
message(STATUS "${rendered} and the contact sheet match the renderer byte for byte")
