/*
 * Builds a form page around one name edit and answers whether its text can serve as a wall's name.
 * SetExistingNames supplies the list that the uniqueness checks compare with, so it has to run
 * before them. CheckNameLength stores the trimmed text, and CheckStoredNameExists looks up that
 * stored copy, so they run in this order unless SetStoredName has filled it. A check that turns a
 * name down also tells the user why.
 */
#include "TV-Matrix/Composition/QtMatrixCompositionBaseInfo.h"

#include "VogGUI/VogLineEdit.h"
#include "VogGUI/VogMessageBox.h"
#include "VogGUI/VogRadioButton.h"
#include "VogGUI/VogSwitchButton.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegExpValidator>
#include <QSpacerItem>
#include <QVBoxLayout>

QtMatrixCompositionBaseInfo::QtMatrixCompositionBaseInfo(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("QtMatrixCompositionBaseInfo");
    resize(400, 753);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName("verticalLayout");
    outer->setContentsMargins(0, 0, 0, 0);

    auto *info = new QWidget(this);
    info->setObjectName("m_pWidgetTVWallInfo");
    info->setMaximumHeight(676);
    info->setStyleSheet("QWidget{background-color:white;color:#2e2c2c;}");
    auto *column = new QVBoxLayout(info);
    column->setObjectName("verticalLayout_4");

    auto *nameBlock = new QVBoxLayout;
    nameBlock->setObjectName("verticalLayout_3");
    auto *nameLabel = new QLabel(tr("TVWall Name:"), info);
    nameLabel->setObjectName("label_2");
    nameLabel->setFixedHeight(18);
    m_editTVWallName = new VogGUI::VogLineEdit(info);
    m_editTVWallName->setObjectName("m_editTVWallName");
    m_editTVWallName->setFixedHeight(24);
    m_editTVWallName->setStyleSheet("QWidget{background-color:white;}");
    // This limit counts characters and is looser than the byte limit in CheckNameLength, so text
    // that fits the edit can still be refused there.
    m_editTVWallName->setMaxLength(kMaxNameCharacters);
    // None of the characters the decoder's wall names cannot carry.
    m_editTVWallName->setValidator(
        new QRegExpValidator(QRegExp("[^%&',;^$=?$\"]+", Qt::CaseSensitive), m_editTVWallName));
    nameBlock->addWidget(nameLabel);
    nameBlock->addWidget(m_editTVWallName);

    auto *typeBlock = new QVBoxLayout;
    typeBlock->setObjectName("verticalLayout_2");
    auto *typeLabel = new QLabel(tr("TVWall Type:"), info);
    typeLabel->setObjectName("label_3");
    typeLabel->setFixedHeight(18);
    auto *types = new QHBoxLayout;
    types->setObjectName("horizontalLayout");
    auto *single = new VogGUI::VogRadioButton(tr("Single Wall"), info);
    single->setObjectName("m_singleButton");
    auto *multi = new VogGUI::VogRadioButton(tr("Multi"), info);
    multi->setObjectName("m_multiButton");
    types->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    types->addWidget(single);
    types->addItem(new QSpacerItem(17, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    types->addWidget(multi);
    types->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    typeBlock->addWidget(typeLabel);
    typeBlock->addLayout(types);

    auto *screenIds = new QHBoxLayout;
    screenIds->setObjectName("horizontalLayout_2");
    auto *screenLabel = new QLabel(tr("Screen ID:"), info);
    screenLabel->setObjectName("label_4");
    auto *screenSwitch = new VogGUI::VogSwitchButton(info);
    screenSwitch->setObjectName("m_screenShowButton");
    screenSwitch->setFixedSize(36, 18);
    screenIds->addWidget(screenLabel);
    screenIds->addWidget(screenSwitch);

    column->addLayout(nameBlock);
    column->addLayout(typeBlock);
    column->addLayout(screenIds);
    column->addItem(new QSpacerItem(20, 316, QSizePolicy::Minimum, QSizePolicy::Expanding));
    outer->addWidget(info);

    m_pTypeGroup = new QButtonGroup(this);
    // Both entries are cast to the base class because a braced list in a range-for needs one
    // common type.
    for (QAbstractButton *button : { static_cast<QAbstractButton *>(single), static_cast<QAbstractButton *>(multi) }) {
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    m_pTypeGroup->addButton(single, 0);
    m_pTypeGroup->addButton(multi, 1);
    single->setChecked(true);
    // A widget hidden explicitly stays hidden when its parent is shown, so these remain out of
    // sight while the button group keeps its state.
    for (QWidget *hidden : { static_cast<QWidget *>(typeLabel), static_cast<QWidget *>(screenLabel),
             static_cast<QWidget *>(screenSwitch), static_cast<QWidget *>(single), static_cast<QWidget *>(multi) })
        hidden->hide();
}

void QtMatrixCompositionBaseInfo::SetExistingNames(const QStringList &names)
{
    m_listExistingNames = names;
    // Counts up from 1 to the first free number and so fills gaps: with "Untitled 1" and "Untitled
    // 3" taken it proposes "Untitled 2". This replaces the edit's text, so a SetName call has to
    // come afterwards.
    int n = 1;
    QString candidate = QString("%1 %2").arg(tr("Untitled")).arg(n);
    while (m_listExistingNames.contains(candidate, Qt::CaseSensitive))
        candidate = QString("%1 %2").arg(tr("Untitled")).arg(++n);
    m_editTVWallName->setText(candidate);
}

void QtMatrixCompositionBaseInfo::SetName(const QString &name, const QString &description)
{
    Q_UNUSED(description);
    m_editTVWallName->setText(name);
}

void QtMatrixCompositionBaseInfo::GetName(QString &name, QString &description) const
{
    Q_UNUSED(description);
    // Only the caller's string is written; the stored name stays as it was.
    name = m_editTVWallName->text().trimmed();
}

QString QtMatrixCompositionBaseInfo::GetNameText() const { return m_editTVWallName->text(); }

bool QtMatrixCompositionBaseInfo::CheckNameLength()
{
    // The name is stored before it is checked, so StoredName returns it even when this method
    // answers false.
    m_strName = m_editTVWallName->text().trimmed();
    if (m_strName.isEmpty()) {
        Say(tr("The length of TVWall name is 0!"));
        return false;
    }
    // The size is in UTF-8 bytes: 22 characters of three bytes each make 66 and are refused, while
    // 64 ASCII letters just pass.
    if (m_strName.toUtf8().size() > kMaxNameBytes) {
        Say(tr("The length of TVWall name is more than 64!"));
        return false;
    }
    return true;
}

// Compares the text untrimmed: with "Hall" in the list, "Hall" plus a trailing space is not found
// here, but CheckStoredNameExists finds it once CheckNameLength has trimmed it.
bool QtMatrixCompositionBaseInfo::CheckNameExists() const { return IsTaken(m_editTVWallName->text()); }

bool QtMatrixCompositionBaseInfo::CheckStoredNameExists() const { return IsTaken(m_strName); }

bool QtMatrixCompositionBaseInfo::IsTaken(const QString &name) const
{
    // The match is exact and case-sensitive, so "Hall" and "hall" count as different names.
    if (!m_listExistingNames.contains(name, Qt::CaseSensitive))
        return false;
    Say(tr("The TVWall name is existed!"));
    return true;
}

void QtMatrixCompositionBaseInfo::Say(const QString &text)
{
    VogGUI::VogMessageBox::ShowInformation(nullptr, tr("Prompt"), text, VogGUI::VogMessageBox::Confirm);
}
