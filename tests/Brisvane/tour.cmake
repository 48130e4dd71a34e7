# The video tour through the main window's live page: a scripted page hands it a tour, a tile
# starts it, look-ups reach a loopback platform and the panes switch to pre-opened clips.
nimbrel_qt_test(test_brisvane_tour SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_tour.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h ${CMAKE_CURRENT_LIST_DIR}/PageWindowFixture.h
                ${CMAKE_SOURCE_DIR}/tests/CircleDisplay/ChannelQueryPlatform.h
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelMain FluxarSim VogGUISim WEBENGINE)
target_include_directories(test_brisvane_tour PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar
                           ${CMAKE_SOURCE_DIR}/tests/CircleDisplay)
set_tests_properties(test_brisvane_tour PROPERTIES TIMEOUT 240)
target_compile_definitions(test_brisvane_tour PRIVATE NIMBREL_SHIPPED_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane")
