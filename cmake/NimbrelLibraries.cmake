# The project's own libraries: the client's layers (NimbrelLayers.cmake), the stand-ins of sdk/,
# platform/, the local platform's and the updater's code and the tests' fixtures.
#
# With NIMBREL_SHARED_LIBS (the default) they are shared libraries, so each of the two hundred
# test programs carries only its own code and the libraries' code and debug information are
# linked once per build, not once per program. The programs find them in the build folder
# through their run paths. Without it they are static, as a build of one self-contained
# program wants.
include(${CMAKE_CURRENT_LIST_DIR}/NimbrelPrecompiledHeaders.cmake)

option(NIMBREL_SHARED_LIBS "Build the project's own libraries as shared libraries" ON)
if(NIMBREL_SHARED_LIBS)
    # A program is not linked again when only the code of a library it loads changed: an edit of
    # one module's source rebuilds that module's library alone. (A changed header compiles the
    # programs that include it again, and those are linked anew.)
    set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
endif()

# nimbrel_library(<name> <source>...): one of those libraries. A shared one must find every
# symbol it uses in what it links (-Wl,--no-undefined), so a call into a library it does not
# declare fails to link; the static build checks the same with <layer>LinkCheck programs.
function(nimbrel_library name)
    if(NIMBREL_SHARED_LIBS)
        add_library(${name} SHARED ${ARGN})
        # No <name>_EXPORTS definition: the objects compile as in the static build, and the
        # compile cache serves both.
        set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
        target_link_options(${name} PRIVATE -Wl,--no-undefined)
    else()
        add_library(${name} STATIC ${ARGN})
    endif()
    # The test fixtures' libraries compile as the tests do (tests/CMakeLists.txt), not as the
    # client's libraries.
    if(NOT CMAKE_CURRENT_SOURCE_DIR MATCHES "^${PROJECT_SOURCE_DIR}/tests(/|$)")
        nimbrel_precompiled_header_user(${name} library)
    endif()
endfunction()
