#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QWidget;

namespace VogGUI {

// Toast service. The maker's kit runs it as a separate program; this one shows its toasts
// in-process, stacked at the bottom right of the primary screen, each for a few seconds.
class VogMessageNotify : public QObject
{
    Q_OBJECT
public:
    VogMessageNotify();
    ~VogMessageNotify() override;

    void SetParam(const QStringList &translationFiles, const QStringList &skins, const QString &language);
    void StartMessageProcess();
    void SetMessageNotifyTitle(const QString &title);
    void AddTextNotification(const QString &text);
    void AddLinkTextNotification(const QString &text, const QString &linkId);
    // A notice naming a saved snapshot or recording; the file's path is shown under the text.
    void AddFileNotification(const QString &text, const QString &filePath);
    void AddRecordNotification(const QString &text, const QString &filePath);

    QString Title() const { return m_title; }
    bool IsStarted() const { return m_started; }

signals:
    void sgnClickTextLink(const QString &linkId);

public slots:
    // Closes every toast still on screen (done when the application quits).
    void CloseToasts();

private:
    void ShowToast(const QString &text, const QString &linkId, const QString &filePath = QString());

    QString m_title;
    QStringList m_translationFiles;
    QStringList m_skins;
    QString m_language;
    bool m_started = false;
    bool m_quitHooked = false;
    QList<QPointer<QWidget>> m_toasts;
};

} // namespace VogGUI
