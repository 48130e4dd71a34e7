# The event panel of the alarm linkage dialog and its redeploy list: the alarm's rows by type and
# status, the user list from a loopback platform, confirmations and the redeployment gate, the
# explanation's length, and the list's filtering and picking.
nimbrel_qt_test(test_event_panel SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_event_panel.cpp
                LIBS NimbrelModules VogGUISim)
