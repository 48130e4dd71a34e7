#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Receives what the client hands to the desktop: register it for a scheme with
// QDesktopServices::setUrlHandler(scheme, &recorder, "open") so nothing really opens.
class DesktopRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};
