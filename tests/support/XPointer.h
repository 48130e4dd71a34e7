#pragma once

// A click as a user's hand makes it: the X server's own pointer moves to a point of the screen and
// its first button goes down and up there (the XTEST extension), so that the server hands the
// press to whatever window shows at that point, not to the widget a test names. It moves the one
// pointer of the display: use it on an X server of the test's own (under the window manager the
// test runs on one), where no other program's window can come between. A test that uses it links
// xcb and xcb-xtest.

#include "XStacking.h"

#include <QPoint>

#include <xcb/xtest.h>

// Moves the pointer to the point (root coordinates) and clicks the first button there; false when
// the display cannot be reached or has no XTEST.
inline bool XClickAt(const QPoint &point)
{
    xstacking::Display display;
    xcb_connection_t *connection = display.connection();
    if (!connection)
        return false;
    xcb_test_get_version_reply_t *version
        = xcb_test_get_version_reply(connection, xcb_test_get_version(connection, 2, 2), nullptr);
    if (!version)
        return false;
    free(version);
    const xcb_window_t root = display.root();
    xcb_test_fake_input(
        connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, int16_t(point.x()), int16_t(point.y()), 0);
    xcb_test_fake_input(connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
    // A round trip: the server has taken all three before the connection closes.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return true;
}
