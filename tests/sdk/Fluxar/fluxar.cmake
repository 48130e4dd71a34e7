nimbrel_gtest(test_fluxar SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fluxar.cpp LIBS FluxarSim)
# Players on clips made at run time with the ffmpeg program.
nimbrel_gtest(test_fluxar_video SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fluxar_video.cpp
              ${CMAKE_CURRENT_LIST_DIR}/FluxarClips.cpp ${CMAKE_CURRENT_LIST_DIR}/FluxarClips.h
              LIBS FluxarSim Qt5::Gui)
set_tests_properties(test_fluxar_video PROPERTIES TIMEOUT 240)
# Players drawing into X windows, on an X server of its own (it reads back what its windows show),
# and on a second one it kills under its players.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FLUXAR_TEST_XCB REQUIRED IMPORTED_TARGET xcb)
nimbrel_gtest(test_fluxar_drawing SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fluxar_drawing.cpp
              ${CMAKE_CURRENT_LIST_DIR}/FluxarClips.cpp ${CMAKE_CURRENT_LIST_DIR}/FluxarClips.h
              LIBS FluxarSim vblSim PkgConfig::FLUXAR_TEST_XCB nimbrel_own_x_server OWN_SCREEN)
# Network sources against the loopback http(s) server of the test support.
nimbrel_qt_test(test_fluxar_network SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fluxar_network.cpp
                ${CMAKE_CURRENT_LIST_DIR}/FluxarClips.cpp ${CMAKE_CURRENT_LIST_DIR}/FluxarClips.h
                LIBS FluxarSim)
# Playback of recording segments made at run time: queries, gaps, seeks, speed and pause.
nimbrel_gtest(test_fluxar_playback SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fluxar_playback.cpp
              ${CMAKE_CURRENT_LIST_DIR}/FluxarClips.cpp ${CMAKE_CURRENT_LIST_DIR}/FluxarClips.h
              LIBS FluxarSim Qt5::Gui)
set_tests_properties(test_fluxar_playback PROPERTIES TIMEOUT 180)
# The simulated PTZ cameras: tunnels, logins, device commands and consumer-cloud requests.
nimbrel_gtest(test_fluxar_ptz SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fluxar_ptz.cpp LIBS FluxarSim)
target_include_directories(test_fluxar_ptz PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
# Device configuration: device information with accounts, the device tunnel's notice, settings
# kept per device, and the device's web page behind its web tunnel.
pkg_check_modules(FLUXAR_TEST_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
nimbrel_gtest(test_fluxar_devices SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fluxar_devices.cpp
              LIBS FluxarSim PkgConfig::FLUXAR_TEST_HTTPLIB)
# Recording downloads on segments made at run time: by file, by time across a gap, failures,
# and transfers the test face cuts, stalls or paces.
nimbrel_gtest(test_fluxar_download SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fluxar_download.cpp
              ${CMAKE_CURRENT_LIST_DIR}/FluxarClips.cpp ${CMAKE_CURRENT_LIST_DIR}/FluxarClips.h
              LIBS FluxarSim)
# The players' scaler against swscale's own scaling.
pkg_check_modules(FLUXAR_TEST_SWSCALE REQUIRED IMPORTED_TARGET libswscale libavutil)
nimbrel_gtest(test_picture_scaler SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_picture_scaler.cpp
              LIBS FluxarPlayerCore PkgConfig::FLUXAR_TEST_SWSCALE)
