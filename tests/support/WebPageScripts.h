#pragma once

// Helpers to drive a page in the embedded browser from a test. Header-only: the support library
// itself does not link the browser engine; tests that include this do.

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSharedPointer>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>

// Runs 'script' in the page's main world and returns its value, or an invalid QVariant when
// no answer came within 'timeoutMs'.
inline QVariant EvaluateJavaScript(QWebEnginePage *page, const QString &script, int timeoutMs = 30000)
{
    struct Answer
    {
        bool done = false;
        QVariant value;
    };
    QSharedPointer<Answer> answer(new Answer);
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop); // a late answer finds the loop gone
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    page->runJavaScript(script, [answer, waiting](const QVariant &value) {
        answer->done = true;
        answer->value = value;
        if (waiting)
            waiting->quit();
    });
    if (!answer->done)
        loop.exec();
    return answer->done ? answer->value : QVariant();
}

// Evaluates 'condition' in the page until it is true or 'timeoutMs' passes.
inline bool WaitForJavaScript(QWebEnginePage *page, const QString &condition, int timeoutMs = 30000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (EvaluateJavaScript(page, condition, int(qMax<qint64>(1, deadline.remainingTime()))).toBool())
            return true;
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return false;
}

// Page calls sent the way a platform page sends them: a call's text, and the page's
// window.rpc (ScriptedWebPage) run with it.
inline QString PageCallText(const QString &method, const QJsonObject &params, int id = 3)
{
    const QJsonObject call { { "method", method }, { "id", id }, { "async", false }, { "params", params } };
    return QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact));
}

inline void CallFromPage(QWebEnginePage *page, const QString &text)
{
    const QString literal = QString::fromUtf8(QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact));
    EvaluateJavaScript(page, QStringLiteral("window.rpc(%1)").arg(literal.mid(1).chopped(1)));
}
