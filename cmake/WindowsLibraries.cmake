# The Windows build links the static libraries that tools/scripts/build-windows-deps.sh builds into
# OXBLOOM_WINDOWS_DEPS and stamps with .complete. A rebuilt prefix configures the project again,
# and pkg-config is asked anew: rebuilt libraries may link differently.
set(stamp "${OXBLOOM_WINDOWS_DEPS}/.complete")
if(NOT EXISTS "${stamp}")
    message(FATAL_ERROR "${OXBLOOM_WINDOWS_DEPS} holds no finished build of the static Windows "
                        "libraries: run tools/scripts/build-windows-deps.sh")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${stamp}")
# The stamp's first line is the key of the build; the rest names the library versions. (A cache
# value keeps one line only, so comparing the whole file would never match.)
file(STRINGS "${stamp}" key LIMIT_COUNT 1)
if(NOT key STREQUAL OXBLOOM_WINDOWS_DEPS_KEY)
    get_cmake_property(cached CACHE_VARIABLES)
    foreach(variable IN LISTS cached)
        if(variable MATCHES "^__pkg_config_checked_")
            unset(${variable} CACHE)
        endif()
    endforeach()
    set(OXBLOOM_WINDOWS_DEPS_KEY "${key}" CACHE INTERNAL "The static libraries' build last seen")
endif()
