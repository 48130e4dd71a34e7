# devplatform's PTZ preset records: its two gateway paths, and presets kept in its data folder
# across restarts of the platform and of the client's handler.
nimbrel_qt_test(test_devplatform_presets SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_devplatform_presets.cpp
                LIBS NimbrelDevPlatform NimbrelModules FluxarSim vblSim)
target_include_directories(test_devplatform_presets PRIVATE ${CMAKE_SOURCE_DIR}/tests/PtzCtrl)
