#pragma once

#include <QWidget>

class QLabel;
class QLocalWeb;
class QPushButton;
namespace VogGUI {
class VogDialog;
}

// The about page: the branding texts of the delivery, a link, the open-source statement and the
// terms document on the platform. The texts are read once, when the page is built.
class VersionWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VersionWidget(QWidget *parent = nullptr);
    ~VersionWidget() override;

    // Rich text of the "LinkContent" label for the branding's link text.
    static QString BuildLinkText(const QString &linkContent);
    // Rich text of the terms label: the terms document "<termslink>.pdf" under the platform address.
    static QString BuildTermsLinkText(const QString &platformUrl, const QString &termsLink);

    VogGUI::VogDialog *GetOpenSourceDialog() const { return m_pOpenSourceDlg; }
    QLocalWeb *GetOpenSourceView() const { return m_pOpenSourceWeb; }

public slots:
    void OnOpenSourceClick();

private:
    void BuildForm();
    void FillTexts();
    void FitStatements();

    QLabel *m_pIcon = nullptr;
    QLabel *m_pAppName = nullptr;
    QLabel *m_pVersion = nullptr;
    QLabel *m_pTroduce = nullptr;
    QLabel *m_pConetent = nullptr;
    QLabel *m_pLink = nullptr;
    QLabel *m_pLinkContent = nullptr;
    QLabel *m_pService = nullptr;
    QPushButton *m_pOpenSource = nullptr;
    QLabel *m_pTermsLink = nullptr;

    VogGUI::VogDialog *m_pOpenSourceDlg = nullptr;
    QLocalWeb *m_pOpenSourceWeb = nullptr;
};
