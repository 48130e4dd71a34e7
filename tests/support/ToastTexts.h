#pragma once

// The toasts and information boxes a test made, read from the widget kit stand-in; for tests that
// link VogGUISim.

#include "VogGUI/Sim.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

// Every toast text so far, in order.
inline QStringList ToastTexts()
{
    QStringList texts;
    for (const auto &toast : VogGUI::sim::Notifications())
        texts << toast.first;
    return texts;
}

// The text of every information box shown so far, in order.
inline QStringList ShownBoxTexts()
{
    QStringList texts;
    for (const VogGUI::sim::ShownBox &box : VogGUI::sim::ShownBoxes())
        texts << box.text;
    return texts;
}

// The toast service outlives the application object: its toasts must not.
inline void DeleteToastWidgets()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("VogMessageNotifyToast"))
            delete widget;
    }
}
