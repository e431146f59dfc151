# SPDX-License-Identifier: MIT
# Read by scripts/check-windows-syntax.sh (CMAKE_PROJECT_INCLUDE) when it configures Zelmar for
# Windows against the host's Qt, only to learn which files a Windows build compiles and with
# which flags. Qt's shared libraries of the host have no import libraries, which CMake insists
# on for a Windows target; nothing is ever linked there, so each gets a name that is never used.
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL zelmar_windows_syntax_implibs)

function(zelmar_windows_syntax_implibs)
    get_property(targets DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTY IMPORTED_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "SHARED_LIBRARY")
            set_target_properties(${target} PROPERTIES
                IMPORTED_IMPLIB "${CMAKE_BINARY_DIR}/never-linked.lib")
        endif()
    endforeach()
endfunction()
