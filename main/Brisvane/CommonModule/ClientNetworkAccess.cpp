#include "CommonModule/ClientNetworkAccess.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QThreadStorage>

namespace {

QNetworkAccessManager *MakeManager(QObject *parent)
{
    auto *manager = new QNetworkAccessManager(parent);
    manager->setObjectName(QStringLiteral("ClientNetworkAccess"));
    return manager;
}

} // namespace

QNetworkAccessManager *ClientNetworkAccess::Manager()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (application && QThread::currentThread() == application->thread()) {
        // A test program may make its application anew; the manager goes with the old one.
        static QPointer<QNetworkAccessManager> gui;
        if (!gui)
            gui = MakeManager(application);
        return gui;
    }
    static QThreadStorage<QNetworkAccessManager *> others;
    if (!others.hasLocalData())
        others.setLocalData(MakeManager(nullptr));
    return others.localData();
}

QNetworkReply *ClientNetworkAccess::Adopt(QNetworkReply *reply, QObject *owner)
{
    if (reply && owner)
        reply->setParent(owner);
    return reply;
}
