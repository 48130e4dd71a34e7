// Stands in for the updater beside the client in the version-check test: it records the
// arguments it was started with and the folder it runs in, as JSON in "updater-call.json" in
// that folder, and ends.

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QString>

int main(int argc, char *argv[])
{
    QJsonArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QJsonObject call { { QStringLiteral("arguments"), arguments },
        { QStringLiteral("workingFolder"), QDir::currentPath() } };

    // Written whole or not at all, so a reader never sees half a record.
    QSaveFile file(QDir::current().filePath(QStringLiteral("updater-call.json")));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QJsonDocument(call).toJson());
    return file.commit() ? 0 : 1;
}
