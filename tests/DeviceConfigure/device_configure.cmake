# Batch device configuration against the media library stand-in's simulated devices (device
# tunnels, logins, settings), with the progress dialog, the failure file and the toasts, on the
# offscreen platform and with short waits.
nimbrel_qt_test(test_device_configure SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_device_configure.cpp
                LIBS NimbrelDeviceConfigure FluxarSim VogGUISim vblSim)
# The progress bar is drawn with the skin's style sheet.
target_compile_definitions(test_device_configure PRIVATE
    NIMBREL_SKIN_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane/Skin")
