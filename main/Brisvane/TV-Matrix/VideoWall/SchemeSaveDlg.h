#pragma once

#include <VogGUI/VogDialog.h>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the name under which the wall's current layout is saved as a scheme. It is shown
// without blocking; a confirmed name that is not empty is reported by sgnSaveScheme.
class SchemeSaveDlg : public VogGUI::VogDialog
{
    Q_OBJECT
public:
    explicit SchemeSaveDlg(QWidget *parent = nullptr);
    ~SchemeSaveDlg() override;

    // Forgets the last name, empties the field and shows the dialog (not modal).
    void ShowForNewName();
    // The name confirmed last (empty until one was).
    QString SchemeName() const { return m_schemeName; }

signals:
    void sgnSaveScheme(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadSkinStyle();

    QString m_schemeName;
    QLineEdit *m_nameEdit = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_tipLabel = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
