# Mask-region base widget, shade layer, cover and busy indicator, on the offscreen platform.
nimbrel_qt_test(test_customwidget SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_customwidget.cpp LIBS NimbrelWeb)
target_compile_definitions(test_customwidget PRIVATE
    NIMBREL_SKIN_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane/Skin")
