/*
 * Lays out a name field with two buttons and handles the presses in eventFilter instead of through
 * clicked signals. ShowForNewName resets the name and returns at once; the answer comes later
 * through sgnSaveScheme. That signal goes out before accept(), so a directly connected slot runs
 * while the dialog is still open.
 */
#include "SchemeSaveDlg.h"

#include <VogGUI/VogMessageBox.h>
#include <VogGUI/VogSkin.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SchemeSaveDlg::SchemeSaveDlg(QWidget *parent)
    : VogGUI::VogDialog(parent, Qt::WindowFlags(1))
{
    auto *form = new QWidget(GetCentralWidget());
    form->resize(349, 149);
    auto *column = new QVBoxLayout(form);
    column->setSpacing(6);

    m_nameLabel = new QLabel(tr("SchemeName"), form);
    m_nameLabel->setObjectName("labSchemeName");
    m_nameLabel->setFixedHeight(20);
    m_nameEdit = new QLineEdit(form);
    m_nameEdit->setObjectName("schemeName");
    m_nameEdit->setMinimumHeight(20);
    m_tipLabel = new QLabel(tr("please enter schemename"), form);
    m_tipLabel->setObjectName("tipLab");
    m_tipLabel->setFixedHeight(20);
    m_okButton = new QPushButton(tr("Ok"), form);
    m_okButton->setObjectName("btnOk");
    m_cancelButton = new QPushButton(tr("Cancel"), form);
    m_cancelButton->setObjectName("btnCancel");

    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    nameRow->addWidget(m_nameLabel);
    nameRow->addWidget(m_nameEdit, 1);
    column->addLayout(nameRow);
    column->addWidget(m_tipLabel);
    column->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    column->addLayout(buttons);
    AddCentralWidget(form);

    resize(360, 206);
    setWindowFlags(windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
    SetTitle(tr("Save Scheme"));
    // The buttons act on the press itself, before the button sees it.
    m_okButton->installEventFilter(this);
    m_cancelButton->installEventFilter(this);
    // The object name must be set before LoadSkinStyle, which finds the style sheet by it.
    setObjectName("SchemeSaveDlg");
    LoadSkinStyle();
}

SchemeSaveDlg::~SchemeSaveDlg() = default;

void SchemeSaveDlg::LoadSkinStyle()
{
    const QString style = VogGUI::ReadSkinStyleSheet(objectName());
    // Without a sheet for this name the style already in force stays.
    if (!style.isEmpty())
        setStyleSheet(style);
}

void SchemeSaveDlg::ShowForNewName()
{
    m_schemeName.clear();
    m_nameEdit->clear();
    show();
}

bool SchemeSaveDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows the press, so the button never goes down and emits no clicked signal
    // of its own. Any mouse button counts.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_okButton) {
            // The text is stored before it is tested, so SchemeName() is empty after a refused
            // press. The refusal leaves the dialog open for another try.
            m_schemeName = m_nameEdit->text();
            if (m_schemeName.isEmpty()) {
                VogGUI::VogMessageBox::ShowInformation(
                    parentWidget(), tr("Notice"), tr("Scheme name cannot be empty!"), VogGUI::VogMessageBox::Ok);
                return true;
            }
            emit sgnSaveScheme(m_schemeName);
            accept();
            return true;
        }
        if (watched == m_cancelButton) {
            reject();
            return true;
        }
    }
    return VogGUI::VogDialog::eventFilter(watched, event);
}
