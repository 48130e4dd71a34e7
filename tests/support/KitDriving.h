#pragma once

// Drives the widget kit as a user does, for tests that link VogGUI: a click on a picture button of
// a view's cell, and an action on a modal dialog once it is up (its exec() still running).

#include "VogGUI/VogBaseViewItemDelegate.h"
#include "VogGUI/VogTableView.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

#include <functional>

// Clicks the picture button of that role in the cell; false when the cell shows no such button.
inline bool ClickPixmapButton(VogGUI::VogTableView *view, const QModelIndex &cell, int role)
{
    view->scrollTo(cell);
    for (const auto &button : VogGUI::VogBaseViewItemDelegate::PixmapButtons(cell, view->visualRect(cell))) {
        if (button.role == role) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, button.rect.center());
            return true;
        }
    }
    return false;
}

// Runs the action on the first visible modal dialog of type T that comes up, from the event loop
// that the dialog's exec() runs.
template <class T> void WhenModalShows(QObject *context, std::function<void(T *)> action)
{
    auto *poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, context, [poll, action] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        action(dialog);
    });
    poll->start(20);
}
