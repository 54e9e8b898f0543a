# Copies files a native build wrote into a cross build, which packages them instead of running
# its own programs in an emulator to write the same bytes (its tests check that they do):
#   cmake -DFROM=<file, folder or glob> -DTO=<folder> -P CopyFromNativeBuild.cmake
# A folder is copied with its contents into TO; a glob's files go straight into TO.
cmake_minimum_required(VERSION 3.22)

file(GLOB sources "${FROM}")
if(NOT sources)
    message(FATAL_ERROR "Nothing at ${FROM}: a cross build packages what the native build "
                        "wrote. Build that first: cmake --workflow --preset release")
endif()
file(MAKE_DIRECTORY "${TO}")
foreach(source IN LISTS sources)
    if(IS_DIRECTORY "${source}")
        get_filename_component(name "${source}" NAME)
        file(REMOVE_RECURSE "${TO}/${name}")
    endif()
    file(COPY "${source}" DESTINATION "${TO}")
endforeach()
