# Precompiled headers. A CI run on two cores spends most of its time compiling, and most of a
# source's compile time goes to reading Qt's (or GoogleTest's) headers once more. Each kind of
# target below takes them from one header compiled once per build by a small host target of that
# kind: the client's libraries, the Qt Test programs and the GoogleTest programs.
#
# GCC takes a precompiled header only where it was made with the same code options (-fPIC or
# -fPIE, the optimisation, the sanitizers) and the same definitions of the macros it reads, and
# says so otherwise (-Winvalid-pch, which CMake adds). So each host is built as its users are, and
# a library takes its header only where it links the Qt modules the header reads.

set(NIMBREL_PCH_QT
    "$<$<COMPILE_LANGUAGE:CXX>:<QtWidgets>>" "$<$<COMPILE_LANGUAGE:CXX>:<QtNetwork>>")
set(NIMBREL_PCH_STD
    "$<$<COMPILE_LANGUAGE:CXX>:<algorithm>>" "$<$<COMPILE_LANGUAGE:CXX>:<atomic>>"
    "$<$<COMPILE_LANGUAGE:CXX>:<chrono>>" "$<$<COMPILE_LANGUAGE:CXX>:<functional>>"
    "$<$<COMPILE_LANGUAGE:CXX>:<map>>" "$<$<COMPILE_LANGUAGE:CXX>:<memory>>"
    "$<$<COMPILE_LANGUAGE:CXX>:<mutex>>" "$<$<COMPILE_LANGUAGE:CXX>:<string>>"
    "$<$<COMPILE_LANGUAGE:CXX>:<thread>>" "$<$<COMPILE_LANGUAGE:CXX>:<vector>>")

set(NIMBREL_PCH_HOST_SOURCE ${CMAKE_CURRENT_LIST_DIR}/precompiled_header_host.cpp)

# nimbrel_precompiled_header_host(<host> <kind> <header>...): an object library, <host>, makes
# the header of <kind>; the caller gives it its users' options and links.
function(nimbrel_precompiled_header_host host kind)
    add_library(${host} OBJECT ${NIMBREL_PCH_HOST_SOURCE})
    target_precompile_headers(${host} PRIVATE ${ARGN})
    set_property(GLOBAL PROPERTY NIMBREL_PCH_HOST_${kind} ${host})
endfunction()

# nimbrel_precompiled_header_user(<target> <kind>): <target> takes the header of <kind>, once
# the project's targets are all known (nimbrel_use_precompiled_headers).
function(nimbrel_precompiled_header_user target kind)
    set_property(GLOBAL APPEND PROPERTY NIMBREL_PCH_USERS "${target}=${kind}")
endfunction()

# The targets whose usage requirements (definitions, options) <target> compiles with: those it
# links and, through them, those they link publicly.
function(_nimbrel_usage_closure target out)
    set(seen)
    get_target_property(pending ${target} LINK_LIBRARIES)
    while(pending)
        list(POP_FRONT pending current)
        if(current MATCHES "^\\$<" OR NOT TARGET ${current} OR current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(iface ${current} INTERFACE_LINK_LIBRARIES)
        if(iface)
            list(APPEND pending ${iface})
        endif()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(nimbrel_use_precompiled_headers)
    get_property(users GLOBAL PROPERTY NIMBREL_PCH_USERS)
    foreach(user ${users})
        string(REPLACE "=" ";" user ${user})
        list(GET user 0 target)
        list(GET user 1 kind)
        _nimbrel_usage_closure(${target} closure)
        if(kind STREQUAL "library")
            if(NOT "Qt5::Widgets" IN_LIST closure OR NOT "Qt5::Network" IN_LIST closure)
                continue()
            endif()
        elseif(kind STREQUAL "gtest" AND "Qt5::Core" IN_LIST closure)
            # Qt asks the programs that link it for -fPIC.
            set(kind gtest_pic)
        endif()
        get_property(host GLOBAL PROPERTY NIMBREL_PCH_HOST_${kind})
        if(NOT host)
            continue()
        endif()
        target_precompile_headers(${target} REUSE_FROM ${host})
        if(NOT kind STREQUAL "library")
            # A test program's moc output is in its own source (#include "<name>.moc"): the file
            # that gathers the rest is nearly empty, and loading the header would cost it more
            # than it saves.
            get_target_property(binary_dir ${target} BINARY_DIR)
            set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
                TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
endfunction()
