# The page-call router with the module objects' own registrations, driven without a window: what
# each module object receives for each call.
nimbrel_qt_test(test_page_router SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_page_router.cpp LIBS NimbrelMain)
