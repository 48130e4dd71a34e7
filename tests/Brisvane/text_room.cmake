# Every text of the client's windows and native pages has its room, in the texts of the sources and
# in English: the real main window on a scripted page, its alarm dialog playing a test clip, and
# the client's dialogs.
nimbrel_qt_test(test_brisvane_text_room SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_text_room.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h ${CMAKE_CURRENT_LIST_DIR}/PageWindowFixture.h
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelMain FluxarSim VogGUISim WEBENGINE)
target_include_directories(test_brisvane_text_room PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
add_dependencies(test_brisvane_text_room NimbrelTranslations)
target_compile_definitions(test_brisvane_text_room PRIVATE
    NIMBREL_SHIPPED_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane"
    NIMBREL_SKIN_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane/Skin"
    NIMBREL_LANGUAGE_DIR="${CMAKE_BINARY_DIR}/bin/Language/Language_en")
set_tests_properties(test_brisvane_text_room PROPERTIES TIMEOUT 300)
