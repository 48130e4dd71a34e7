#pragma once

#include <QObject>
#include <QString>

#include <functional>

class PageHost;
class TrilateralWebSocketClient;

// The main window's side of the local web-socket bridge: opens it once the media library is up
// and answers each page request as TrilateralWebSocketClient::EvaluateRequest decides, by
// opening a menu of the window, bringing it to the front or replying with an error.
class TrilateralBridge : public QObject
{
    Q_OBJECT

public:
    // What the bridge asks of the window: whether a user is logged in, whether the user holds a
    // menu route, and opening one.
    struct Window
    {
        std::function<bool()> loggedIn;
        std::function<bool(const QString &route)> hasMenu;
        std::function<void(const QString &route)> openMenu;
    };

    TrilateralBridge(PageHost &host, Window window);
    ~TrilateralBridge() override;

    void OpenTrilateral();
    // Closes the bridge; no request reaches the window afterwards.
    void CloseTrilateral();
    TrilateralWebSocketClient *Client() const { return m_pTrilateral; }

    void ReplyTrilateralError(TrilateralWebSocketClient *client, int code, const QString &message);

public slots:
    void onTrilateralRPCCall(const QString &text);

private:
    PageHost &m_host;
    Window m_window;
    TrilateralWebSocketClient *m_pTrilateral = nullptr;
};
