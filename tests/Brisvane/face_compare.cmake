# Face comparison: the face view's snapshot and match dialogs with their pages served by a
# loopback platform, relayed to and from the main page through the main window, and face
# pictures decrypted for the dialog pages.
nimbrel_qt_test(test_brisvane_face_compare SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_face_compare.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h
                LIBS NimbrelMain FluxarSim VogGUISim ZylOpenSDKSim vblSim WEBENGINE)
set_tests_properties(test_brisvane_face_compare PROPERTIES TIMEOUT 240)
