#pragma once

#include <QByteArray>
#include <QString>

// A screen's id as the wall module and the decoder take it. The module hands screen ids out as
// UTF-8; every call gives them back the same way, whatever the system's code page.
inline QByteArray ScreenIdBytes(const QString &screenId) { return screenId.toUtf8(); }
