# File names, addresses and pictures that come from a page: the safe file name, the platform-origin check and
# the formats a picture from outside is read in, by every part that decodes one.
nimbrel_qt_test(test_untrusted_input SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_untrusted_input.cpp LIBS NimbrelDownCenter)
