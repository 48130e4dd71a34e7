# The tour engine: channel look-ups and pre-play runs against a loopback platform, the window loop
# in real time with short stays, the plans on a clock the test sets. Offscreen platform.
nimbrel_qt_test(test_tour_engine SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_tour_engine.cpp
                ${CMAKE_CURRENT_LIST_DIR}/ChannelQueryPlatform.h LIBS NimbrelCircleDisplay vblSim)
