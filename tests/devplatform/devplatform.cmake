# The local platform stand-in: gateway, scripted replies, page folder, Localcfg.ini.
# The exports are read back with the tests' own ZIP reader (ZipEntries.h, on zlib).
nimbrel_qt_test(test_devplatform SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_devplatform.cpp
                LIBS NimbrelDevPlatform NimbrelFoundation z)
# Its pages in a real page view (web engine, under Xvfb).
nimbrel_qt_test(test_devplatform_pages SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_devplatform_pages.cpp
                LIBS NimbrelDevPlatform NimbrelWeb z WEBENGINE)
