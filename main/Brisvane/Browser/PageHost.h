#pragma once

#include "Browser/FileChooser.h"
#include "Browser/RpcEnvelope.h"

#include <QJsonObject>
#include <QString>

class CBrowser;
class QWidget;

namespace Fluxar {
class IFluxar;
}

// What the module objects that serve page calls need of the main window: its widget as the
// parent of their dialogs, the page view, the media library, the session's tokens, the file
// chooser, the notices to the main page, numbered by the window's one counter, and bringing the
// window to the front.
class PageHost
{
public:
    virtual QWidget *HostWindow() = 0;
    virtual CBrowser *PageView() = 0;
    // The media library, started first when it is not yet.
    virtual Fluxar::IFluxar *MediaLibrary() = 0;
    // The platform's token and the consumer cloud's token of the session.
    virtual QString PlatformToken() const = 0;
    virtual QString CloudToken() const = 0;
    // "yyyy-MM-dd HH:mm:ss" of the last login report, for water marks.
    virtual QString LoginTime() const = 0;
    virtual QString ChooseFile(const FileChoiceRequest &request) = 0;
    // The width of the primary screen, for the size rules of dialogs.
    virtual int PrimaryScreenWidth() const = 0;
    // Shows the window (normal or maximised, as it was) in front of the others.
    virtual void ShowWindow() = 0;
    // The window's one counter of envelope ids, for texts that go to other pages but are numbered
    // with the window's notices.
    virtual RpcEnvelopeCounter &EnvelopeCounter() = 0;
    // A notice to the main page in the reply envelope.
    virtual void SendToPage(const QString &method, bool async, const QJsonObject *params = nullptr, bool result = true)
        = 0;

protected:
    ~PageHost() = default;
};
