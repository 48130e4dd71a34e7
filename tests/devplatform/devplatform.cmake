# The local platform stand-in: gateway, scripted replies, page folder, Localcfg.ini.
# The exports are read back with minizip, as the platform writes them (never QuaZip: see ExportFiles.h).
pkg_check_modules(DEVPLATFORM_TEST_MINIZIP REQUIRED IMPORTED_TARGET minizip)
nimbrel_qt_test(test_devplatform SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_devplatform.cpp
                LIBS NimbrelDevPlatform NimbrelFoundation PkgConfig::DEVPLATFORM_TEST_MINIZIP)
# Its pages in a real page view (web engine, under Xvfb).
nimbrel_qt_test(test_devplatform_pages SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_devplatform_pages.cpp
                LIBS NimbrelDevPlatform NimbrelWeb z WEBENGINE)
