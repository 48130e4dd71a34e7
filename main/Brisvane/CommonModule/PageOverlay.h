#pragma once

#include <QWidget>

// The page view's background is transparent, so the web engine lays the page over every ordinary
// widget of the window, whatever their stacking order. A widget shown over the page (a video view,
// a PTZ or fish-eye panel) is therefore a native window of its own, as the panes' video surfaces
// are; its ancestors stay ordinary widgets.
inline void LayOverPage(QWidget *widget)
{
    widget->setAttribute(Qt::WA_DontCreateNativeAncestors);
    widget->setAttribute(Qt::WA_NativeWindow);
}
