# The client's code is one library per folder of main/Brisvane. A library sees its own folder and
# the folders of what it links, nothing else: each library gets an include root of its own,
#     ${CMAKE_BINARY_DIR}/include-roots/<target>/<Folder>  ->  main/Brisvane/<Folder>
# so "VideoWnd/VideoManager.h" is found only by the libraries that link the one of VideoWnd/, and
# an include that runs up a layer does not compile. The include check (ctest -L layers) reads the
# same links from the table that nimbrel_write_layer_table() writes.

# nimbrel_layer(<target> DIR <folder> LINKS ...): a library of the sources under <folder>.
# nimbrel_layer(<target> FILES ... LINKS ...): the main window's library, the folder's own files;
#     it alone sees main/Brisvane itself.
function(nimbrel_layer name)
    cmake_parse_arguments(L "" "DIR" "FILES;LINKS" ${ARGN})
    set(sources ${L_FILES})
    if(L_DIR)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${L_DIR}/*.cpp
                                                  ${CMAKE_CURRENT_SOURCE_DIR}/${L_DIR}/*.h)
        list(APPEND sources ${found})
        set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${L_DIR} ${root}/${L_DIR} SYMBOLIC)
        set(folder ${L_DIR})
    else()
        set(root ${CMAKE_CURRENT_SOURCE_DIR})
        set(folder .)
    endif()
    nimbrel_library(${name} ${sources})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${L_LINKS})
    set_target_properties(${name} PROPERTIES NIMBREL_LAYER_FOLDER ${folder})
    set_property(GLOBAL APPEND PROPERTY NIMBREL_LAYERS ${name})
    if(L_DIR AND NIMBREL_BUILD_TESTS AND NOT NIMBREL_SHARED_LIBS)
        _nimbrel_link_check(${name})
    endif()
endfunction()

# A static library links whatever is beside it in the program, so the program alone cannot tell
# an undeclared link. <target>LinkCheck takes every object of the library with only what it
# declares: a call into a library it does not link is an undefined reference here. (A shared
# layer is its own check: it links with -Wl,--no-undefined, see NimbrelLibraries.cmake.)
function(_nimbrel_link_check name)
    add_executable(${name}LinkCheck ${PROJECT_SOURCE_DIR}/cmake/link_check_main.cpp)
    set_target_properties(${name}LinkCheck PROPERTIES AUTOMOC OFF RUNTIME_OUTPUT_DIRECTORY
                          ${CMAKE_BINARY_DIR}/link-checks)
    target_link_libraries(${name}LinkCheck PRIVATE -Wl,--whole-archive ${name} -Wl,--no-whole-archive ${name})
endfunction()

# What a target may be included as: its folder for a layer, <Name>/Sim.h for the test face of a
# stand-in, <Name> for a library of sdk/ or platform/ (an include/<Name>/ folder of its own);
# nothing for the others (outside packages, groups of layers).
function(_nimbrel_include_prefix target out)
    set(prefix)
    get_target_property(folder ${target} NIMBREL_LAYER_FOLDER)
    if(folder)
        set(prefix ${folder})
    elseif(target MATCHES "^(.+)Sim$" AND TARGET ${CMAKE_MATCH_1})
        set(prefix ${CMAKE_MATCH_1}/Sim.h)
    else()
        get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
        foreach(dir ${dirs})
            if(IS_DIRECTORY ${dir}/${target})
                set(prefix ${target})
            endif()
        endforeach()
    endif()
    set(${out} ${prefix} PARENT_SCOPE)
endfunction()

# Every target that <target> links, directly or through the targets it links.
function(_nimbrel_link_closure target out)
    set(seen)
    set(pending ${target})
    while(pending)
        list(POP_FRONT pending current)
        if(NOT TARGET ${current} OR current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(type ${current} TYPE)
        set(links)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(direct ${current} LINK_LIBRARIES)
            if(direct)
                list(APPEND links ${direct})
            endif()
        endif()
        get_target_property(iface ${current} INTERFACE_LINK_LIBRARIES)
        if(iface)
            list(APPEND links ${iface})
        endif()
        foreach(link ${links})
            if(NOT link MATCHES "^\\$<" AND TARGET ${link})
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# nimbrel_write_layer_table(<file>): one line per layer, "<folder> <what it may include>...",
# for the include check. Its path is kept in the global property NIMBREL_LAYER_TABLE.
function(nimbrel_write_layer_table file)
    get_property(layers GLOBAL PROPERTY NIMBREL_LAYERS)
    set(table "# folder, then what its sources may include (written by CMake from the links)\n")
    foreach(layer ${layers})
        _nimbrel_link_closure(${layer} reached)
        set(allowed)
        foreach(target ${reached})
            _nimbrel_include_prefix(${target} prefix)
            if(prefix)
                list(APPEND allowed ${prefix})
            endif()
        endforeach()
        list(REMOVE_DUPLICATES allowed)
        list(SORT allowed)
        get_target_property(folder ${layer} NIMBREL_LAYER_FOLDER)
        list(JOIN allowed " " allowed)
        string(APPEND table "${folder} ${allowed}\n")
    endforeach()
    file(WRITE ${file} ${table})
    set_property(GLOBAL PROPERTY NIMBREL_LAYER_TABLE ${file})
endfunction()
