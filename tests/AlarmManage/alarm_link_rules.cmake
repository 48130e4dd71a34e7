# The alarm's records as the dialog reads them, the record view's search and playback rules, and
# the reopen runner's timing.
nimbrel_qt_test(test_alarm_link_rules SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_alarm_link_rules.cpp LIBS NimbrelModules)
