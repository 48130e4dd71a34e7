#pragma once

#include <QByteArray>
#include <QGuiApplication>

// Tests of windows on the X server: their ctest entries give them the xcb platform
// (QT_QPA_PLATFORM=xcb) and an X server, so on another platform they fail with this reason rather
// than skip, and a lost setting cannot turn them into passes.
//
//     QVERIFY2(OnXServer(), NotOnXServer());
inline bool OnXServer() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

inline const char *NotOnXServer()
{
    static const QByteArray reason = "runs on the X server through the xcb platform (QT_QPA_PLATFORM=xcb, as ctest "
                                     "sets it), not on \""
        + QGuiApplication::platformName().toUtf8() + "\"";
    return reason.constData();
}
