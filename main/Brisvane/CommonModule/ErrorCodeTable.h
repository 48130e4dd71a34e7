#pragma once

#include <QMap>
#include <QString>

// Error codes of the consumer cloud, the platform's streaming and device-access services and
// the client itself, turned into the Chinese text shown to the user. Built once; read-only
// afterwards, so lookups may come from any thread.
class ErrorCodeTable
{
public:
    static ErrorCodeTable *Instance();

    // The text of exactly that code (case-sensitive, untrimmed), or "未定义错误".
    QString GetMessage(const QString &code) const;
    // The same text as the user reads it: through the translation files of the user's language
    // (the reports to the platform keep GetMessage's own text).
    QString GetShownMessage(const QString &code) const;

    int Count() const { return m_messages.size(); }

private:
    ErrorCodeTable();
    ErrorCodeTable(const ErrorCodeTable &) = delete;
    ErrorCodeTable &operator=(const ErrorCodeTable &) = delete;

    QMap<QString, QString> m_messages;
};
