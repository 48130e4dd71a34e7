# The local web-socket bridge: raw web-channel clients on loopback, and one real page under Xvfb.
nimbrel_qt_test(test_bridge SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_bridge.cpp
                            ${CMAKE_CURRENT_LIST_DIR}/BridgeTestSupport.h
                LIBS NimbrelWeb vblSim)
nimbrel_qt_test(test_bridge_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_bridge_page.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/BridgeTestSupport.h
                LIBS NimbrelWeb vblSim WEBENGINE)
