/*
 * Caches the show and enable rights for a key and combines them with what the owner asks for. The
 * first constructor subscribes to the permission table, whose signals carry no key, so each change
 * makes the button look its own key up again. Enabling goes through the base class once the right
 * has been applied.
 */
#include "PublicManager/JWPushButton.h"

#include "CommonModule/CPermissionManagement.h"

JWPushButton::JWPushButton(QWidget *parent)
    : QPushButton(parent)
{
    CPermissionManagement *table = CPermissionManagement::Instance();
    connect(table, &CPermissionManagement::SgnBtnShowPermissionChange, this, &JWPushButton::OnBtnShowPermissionChange);
    connect(
        table, &CPermissionManagement::SgnBtnEnablePermissionChange, this, &JWPushButton::OnBtnEnablePermissionChange);
    m_bShowRight = table->IsBtnShow(m_strID);
    m_bEnableRight = table->IsBtnEnable(m_strID);
}

JWPushButton::JWPushButton(const QString &key, QWidget *parent)
    : QPushButton(parent)
    , m_strID(key)
{
    // Only the enable right is read here; the show right keeps its default of true until something
    // refreshes it.
    m_bEnableRight = CPermissionManagement::Instance()->IsBtnEnable(m_strID);
    QPushButton::setEnabled(m_bEnableRight);
}

JWPushButton::~JWPushButton() = default;

QString JWPushButton::getNotifyID() const { return m_strID; }

void JWPushButton::setNotifyID(const QString &key)
{
    m_strID = key;
    m_bShowRight = CPermissionManagement::Instance()->IsBtnShow(key);
    m_bEnableRight = CPermissionManagement::Instance()->IsBtnEnable(key);
    QPushButton::setEnabled(m_bEnableRight);
}

// Without the show right this hides the button, even one already visible.
void JWPushButton::show() { QPushButton::setVisible(m_bShowRight); }

void JWPushButton::setDisabled(bool disabled) { QPushButton::setEnabled(!disabled && m_bEnableRight); }

// The right is an upper limit: setEnabled(true) without it leaves the button disabled.
void JWPushButton::setEnabled(bool enabled) { QPushButton::setEnabled(enabled && m_bEnableRight); }

void JWPushButton::OnBtnShowPermissionChange()
{
    // Visibility follows at the owner's next show(): the owner decides when the button appears.
    m_bShowRight = CPermissionManagement::Instance()->IsBtnShow(m_strID);
}

void JWPushButton::OnBtnEnablePermissionChange()
{
    m_bEnableRight = CPermissionManagement::Instance()->IsBtnEnable(m_strID);
    QPushButton::setEnabled(m_bEnableRight);
}
