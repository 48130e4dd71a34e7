#pragma once

#include "Browser/PageReply.h"
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

class CBrowser;
class PageRouter;
template <class T> class ModuleSlot;

// Serves the main page's calls that need the desktop rather than a module: link toasts that tell
// the page which message the user clicked, bringing the main window to the front, and opening a
// web address in the desktop's browser.
class CPublicManager : public QWidget
{
    Q_OBJECT

public:
    // The link table keeps the newest pairs only; an older toast's click answers with no message.
    static constexpr int kMaxLinks = 10;

    explicit CPublicManager(QWidget *parent = nullptr);
    ~CPublicManager() override;

    // The page that hears which link was clicked; null keeps the current one.
    void SetWebView(CBrowser *view);

    // One page call: "LinkMessageNotify", "SetClientVisable" or "OpenUrl"; others do nothing.
    virtual void onRPCCall(const QJsonValue &method, const QJsonValue &params);
    // "LinkMessageNotify", "OpenUrl" and "SetClientVisable".
    static void RegisterPageCalls(PageRouter &router, ModuleSlot<CPublicManager> &slot);

    // Only web addresses go to the desktop: its handler would run a local file or a custom
    // scheme's program just as readily.
    static bool IsOpenableUrl(const QUrl &url);

signals:
    void sgnActivateMainWindow();

public slots:
    void onReplyWebMessageNotifyClick(const QString &linkId);

private:
    void LinkMessageNotify(const QJsonObject &params);
    void OpenUrl(const QJsonObject &params);

    // Guarded: the page view belongs to the main window.
    PageReply m_reply;
    // (link id, message id), oldest first.
    QList<QPair<QString, QString>> m_linkMessages;
};
