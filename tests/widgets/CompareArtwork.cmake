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

set(differences "")

# The PNG files below `rendered` (its subfolders too when `glob` is GLOB_RECURSE) must be exactly
# those below `committed`, each the same bytes; `ignore` names a rendered file compared elsewhere.
function(compare_pictures glob rendered committed label ignore)
    file(${glob} rendered_names RELATIVE "${rendered}" "${rendered}/*.png")
    file(${glob} committed_names RELATIVE "${committed}" "${committed}/*.png")
    list(REMOVE_ITEM rendered_names ${ignore})
    list(SORT rendered_names)
    list(SORT committed_names)
    if(NOT rendered_names STREQUAL committed_names)
        message(FATAL_ERROR "rendered ${label} ${rendered_names} but the repository holds ${committed_names}")
    endif()
    foreach(name IN LISTS rendered_names)
        execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${rendered}/${name}"
            "${committed}/${name}" RESULT_VARIABLE differs)
        if(differs)
            list(APPEND differences "${label} ${name}")
        endif()
    endforeach()
    set(differences "${differences}" PARENT_SCOPE)
endfunction()

compare_pictures(GLOB "${OUT}" "${RESOURCES}" "pictures" contact-sheet.png)
compare_pictures(GLOB_RECURSE "${OUT}/icons" "${RESOURCES}/icons/hicolor" "icons" "")

execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}/contact-sheet.png" "${SHEET}"
    RESULT_VARIABLE differs)
if(differs)
    list(APPEND differences "contact sheet")
endif()

if(differences)
    message(FATAL_ERROR "differ from the renderer's output: ${differences} (run `make oxbloom_artwork`)")
endif()
message(STATUS "the pictures, icons and contact sheet match the renderer byte for byte")
