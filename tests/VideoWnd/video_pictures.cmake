# The video views' face pictures ("DecodePic" from a real page through the router, pictures
# encrypted by the SDK stand-in), their shared notice counter, the colour dialog on a pane
# playing a real clip, and the memory check.
nimbrel_qt_test(test_video_pictures SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_video_pictures.cpp
                ${CMAKE_CURRENT_LIST_DIR}/SplitLayoutFixture.h ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelModules FluxarSim ZylOpenSDKSim vblSim VogGUISim WEBENGINE)
target_include_directories(test_video_pictures PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
set_tests_properties(test_video_pictures PROPERTIES TIMEOUT 240)
