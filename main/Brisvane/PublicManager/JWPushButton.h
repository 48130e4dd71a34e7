#pragma once

#include <QPushButton>

// A push button bound to a permission key: whether it is shown, and whether its owner can enable
// it, follow the button-permission table. The rights are cached and refreshed when the key is
// set or the table signals a change.
//
// show, setDisabled and setEnabled hide the QWidget functions of the same names on purpose;
// owners reach them through a JWPushButton pointer.
class JWPushButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString ID READ getNotifyID WRITE setNotifyID NOTIFY NotifyID)

public:
    // Follows the table's changes from now on; the key starts empty.
    explicit JWPushButton(QWidget *parent = nullptr);
    // A fixed key whose enable right is applied at once; table changes are not followed.
    JWPushButton(const QString &key, QWidget *parent = nullptr);
    ~JWPushButton() override;

    QString getNotifyID() const;
    void setNotifyID(const QString &key);

    bool HasShowRight() const { return m_bShowRight; }
    bool HasEnableRight() const { return m_bEnableRight; }

signals:
    void NotifyID(QString strBtnID);

public slots:
    void show();
    void setDisabled(bool disabled);
    void setEnabled(bool enabled);
    void OnBtnShowPermissionChange();
    void OnBtnEnablePermissionChange();

private:
    QString m_strID;
    bool m_bEnableRight = true;
    bool m_bShowRight = true;
};
