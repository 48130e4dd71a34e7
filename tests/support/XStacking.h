#pragma once

// The order in which the X server stacks the top-level windows, and where a window lies on its
// screen, for tests of what shows in front and where: read over a connection of its own to the
// display, as the server has it (not as Qt believes). Where no window manager runs (Xvfb) the
// order is the server's own list of the root window's children; under a window manager, which
// puts each window into a frame of its own, it is the manager's list of the windows it manages
// (_NET_CLIENT_LIST_STACKING). A test that uses it links xcb.

#include <QList>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace xstacking {

// A connection to the display of the test and its first screen; both null when it cannot be reached.
class Display
{
public:
    Display()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }
    ~Display() { xcb_disconnect(m_connection); }
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    xcb_connection_t *connection() const { return m_screen ? m_connection : nullptr; }
    xcb_window_t root() const { return m_screen ? m_screen->root : 0; }

    // The windows a property of the root lists; empty when it has none.
    QList<quint32> RootWindowList(const char *name) const
    {
        QList<quint32> windows;
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 1, uint16_t(std::strlen(name)), name), nullptr);
        if (!atom)
            return windows;
        xcb_get_property_reply_t *list = atom->atom == XCB_ATOM_NONE
            ? nullptr
            : xcb_get_property_reply(
                m_connection, xcb_get_property(m_connection, 0, root(), atom->atom, XCB_ATOM_WINDOW, 0, 4096), nullptr);
        free(atom);
        if (list) {
            const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(list));
            for (int i = 0; i < xcb_get_property_value_length(list) / int(sizeof(xcb_window_t)); ++i)
                windows.append(ids[i]);
            free(list);
        }
        return windows;
    }

private:
    xcb_connection_t *m_connection;
    const xcb_screen_t *m_screen = nullptr;
};

} // namespace xstacking

// The windows from the bottom up; empty when the display cannot be reached.
inline QList<quint32> XStackedWindows()
{
    QList<quint32> windows;
    xstacking::Display display;
    if (!display.connection())
        return windows;
    windows = display.RootWindowList("_NET_CLIENT_LIST_STACKING");
    if (!windows.isEmpty())
        return windows;
    xcb_query_tree_reply_t *tree
        = xcb_query_tree_reply(display.connection(), xcb_query_tree(display.connection(), display.root()), nullptr);
    if (tree) {
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
            windows.append(children[i]);
        free(tree);
    }
    return windows;
}

// Where the widget's own native window lies on the screen, in the server's pixels; empty while it
// is not shown there (unmapped, or under an unmapped parent) or the display cannot be reached.
inline QRect XScreenRect(QWidget *widget)
{
    xstacking::Display display;
    if (!display.connection() || !widget->internalWinId())
        return QRect();
    xcb_connection_t *connection = display.connection();
    const xcb_window_t window = xcb_window_t(widget->internalWinId());
    xcb_get_window_attributes_reply_t *attributes
        = xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(attributes);
    xcb_get_geometry_reply_t *geometry
        = viewable ? xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr) : nullptr;
    xcb_translate_coordinates_reply_t *origin = geometry
        ? xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, display.root(), 0, 0), nullptr)
        : nullptr;
    const QRect rect = origin ? QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height) : QRect();
    free(origin);
    free(geometry);
    return rect;
}

// Whether the window of 'upper' lies above that of 'lower'; false when either is not on screen.
inline bool XStackedAbove(QWidget *upper, QWidget *lower)
{
    const QList<quint32> windows = XStackedWindows();
    const int above = windows.indexOf(quint32(upper->window()->winId()));
    const int below = windows.indexOf(quint32(lower->window()->winId()));
    return above >= 0 && below >= 0 && above > below;
}

// The window the screen shows at a point (root coordinates): the deepest mapped window there, by
// the server's stacking and the windows' shapes; 0 when the display cannot be reached. With a
// window to look 'within', only that window's own are looked through: where other programs'
// windows come and go on a display shared with them, what one window of a test shows of its own.
inline quint32 XWindowAt(const QPoint &point, quint32 within = 0)
{
    xstacking::Display display;
    if (!display.connection())
        return 0;
    xcb_window_t window = within ? xcb_window_t(within) : display.root(), under = within;
    for (;;) {
        xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(display.connection(),
            xcb_translate_coordinates(
                display.connection(), display.root(), window, int16_t(point.x()), int16_t(point.y())),
            nullptr);
        const xcb_window_t child = reply ? reply->child : 0;
        free(reply);
        if (!child)
            return under;
        under = window = child;
    }
}

// Tells the widget's own native window that it lies at a rectangle of the screen (server pixels),
// as a window manager tells a client where it put it (a ConfigureNotify sent to the window),
// whatever the server shows: a manager's late report of an older geometry. False when the display
// cannot be reached or the server refused the event.
inline bool XReportGeometry(QWidget *widget, const QRect &rect)
{
    xstacking::Display display;
    xcb_connection_t *connection = display.connection();
    if (!connection || !widget->internalWinId())
        return false;
    xcb_configure_notify_event_t event;
    std::memset(&event, 0, sizeof(event));
    event.response_type = XCB_CONFIGURE_NOTIFY;
    event.event = event.window = xcb_window_t(widget->internalWinId());
    event.x = int16_t(rect.x());
    event.y = int16_t(rect.y());
    event.width = uint16_t(rect.width());
    event.height = uint16_t(rect.height());
    // The server sends 32 bytes, more than the event's structure holds.
    char sent[32] = {};
    std::memcpy(sent, &event, sizeof(event));
    xcb_generic_error_t *error = xcb_request_check(
        connection, xcb_send_event_checked(connection, 0, event.window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, sent));
    const bool delivered = !error;
    free(error);
    return delivered;
}

// Whether a window manager has taken the screen (the root names its check window).
inline bool XWindowManagerRuns()
{
    xstacking::Display display;
    return display.connection() && !display.RootWindowList("_NET_SUPPORTING_WM_CHECK").isEmpty();
}

// The window types a top-level tells the window manager (_NET_WM_WINDOW_TYPE), by their names, in
// the order given: a manager takes the first it knows.
inline QStringList XWindowTypes(QWidget *window)
{
    QStringList types;
    xstacking::Display display;
    xcb_connection_t *connection = display.connection();
    if (!connection || !window->internalWinId())
        return types;
    const char name[] = "_NET_WM_WINDOW_TYPE";
    xcb_intern_atom_reply_t *atom
        = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof(name) - 1, name), nullptr);
    xcb_get_property_reply_t *list = atom && atom->atom != XCB_ATOM_NONE
        ? xcb_get_property_reply(connection,
            xcb_get_property(connection, 0, xcb_window_t(window->internalWinId()), atom->atom, XCB_ATOM_ATOM, 0, 64),
            nullptr)
        : nullptr;
    free(atom);
    if (!list)
        return types;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(list));
    for (int i = 0; i < xcb_get_property_value_length(list) / int(sizeof(xcb_atom_t)); ++i) {
        xcb_get_atom_name_reply_t *named
            = xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atoms[i]), nullptr);
        if (named) {
            types << QString::fromLatin1(xcb_get_atom_name_name(named), xcb_get_atom_name_name_length(named));
            free(named);
        }
    }
    free(list);
    return types;
}
