#pragma once

// The order in which the X server stacks the top-level windows, for tests of what shows in front
// where no window manager runs (Xvfb): the server's own list of the root window's children, from
// the bottom up, read over a connection of its own to the display. A test that uses it links xcb.

#include <QList>
#include <QWidget>

#include <xcb/xcb.h>

// The windows from the bottom up; empty when the display cannot be reached.
inline QList<quint32> XStackedWindows()
{
    QList<quint32> windows;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return windows;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_query_tree_reply_t *tree
        = screen ? xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr) : nullptr;
    if (tree) {
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
            windows.append(children[i]);
        free(tree);
    }
    xcb_disconnect(connection);
    return windows;
}

// Whether the window of 'upper' lies above that of 'lower'; false when either is not on screen.
inline bool XStackedAbove(QWidget *upper, QWidget *lower)
{
    const QList<quint32> windows = XStackedWindows();
    const int above = windows.indexOf(quint32(upper->window()->winId()));
    const int below = windows.indexOf(quint32(lower->window()->winId()));
    return above >= 0 && below >= 0 && above > below;
}
