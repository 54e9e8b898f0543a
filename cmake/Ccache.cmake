# Route every compile through ccache when it is installed; CI rebuilds then take about a minute.
find_program(OXBLOOM_CCACHE ccache)
if(OXBLOOM_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${OXBLOOM_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${OXBLOOM_CCACHE}")
endif()
