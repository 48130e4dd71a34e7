/*
 * Shows the progress of an export as a bar, a percentage and a tip, and leaves all decisions to
 * its owner. The buttons and the failure slot only emit signals; nothing here closes the widget,
 * opens a folder or stops a job. Progress values update the bar and the label, and the completion
 * slot turns the same widgets into the finished view.
 */
#include "CommonExportManager/QExportPicDlg.h"

#include "CommonModule/SkinStyleSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

QExportPicDlg::QExportPicDlg(QWidget *parent)
    : QWidget(parent)
{
    // Has to be set before the style sheet is read at the end of the constructor, which looks it
    // up by this name.
    setObjectName("QExportPicDlg");
    setFixedSize(500, 304);

    m_pTipLab = new QLabel(tr("Exporting,Please wait..."), this);
    m_pTipLab->setObjectName("tipLab");
    m_pTipLab->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pProgressBar = new QProgressBar(this);
    m_pProgressBar->setObjectName("progressBar");
    m_pProgressBar->setRange(0, 100);
    m_pProgressBar->setValue(0);
    m_pProgressBar->setTextVisible(false);
    m_pValueLab = new QLabel("0%", this);
    m_pValueLab->setObjectName("valueLab");
    m_pOpenFolderBtn = new QPushButton(tr("Open Folder"), this);
    m_pOpenFolderBtn->setObjectName("openFolderBtn");
    m_pOpenFolderBtn->setMinimumSize(80, 28);
    // A hidden widget takes no room in its layout, so Cancel stands alone until the export is
    // complete.
    m_pOpenFolderBtn->hide();
    m_pCancelBtn = new QPushButton(tr("Cancel"), this);
    m_pCancelBtn->setObjectName("cancelBtn");
    m_pCancelBtn->setMinimumSize(80, 28);

    auto *layout = new QVBoxLayout(this);
    // Read before the margins are replaced, to keep the default at the bottom only.
    const QMargins defaults = layout->contentsMargins();
    layout->setContentsMargins(24, 9, 24, defaults.bottom());
    layout->setSpacing(6);
    layout->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *inner = new QVBoxLayout();
    inner->setSpacing(15);
    inner->addWidget(m_pTipLab);
    auto *barRow = new QHBoxLayout();
    barRow->setSpacing(10);
    barRow->setContentsMargins(
        barRow->contentsMargins().left(), 0, barRow->contentsMargins().right(), barRow->contentsMargins().bottom());
    barRow->addWidget(m_pProgressBar);
    barRow->addWidget(m_pValueLab);
    inner->addLayout(barRow);
    layout->addLayout(inner);
    layout->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *buttonRow = new QHBoxLayout();
    buttonRow->setSpacing(6);
    buttonRow->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonRow->addWidget(m_pOpenFolderBtn);
    buttonRow->addWidget(m_pCancelBtn);
    layout->addLayout(buttonRow);

    // The click is passed on as a signal. After completion the same button reads "Complete" and
    // still emits sgnCloseDlg, so the receiver has to know whether the export is over.
    connect(m_pCancelBtn, &QPushButton::clicked, this, &QExportPicDlg::sgnCloseDlg);
    connect(m_pOpenFolderBtn, &QPushButton::clicked, this, &QExportPicDlg::sgnOpenFolder);

    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
}

QExportPicDlg::~QExportPicDlg() = default;

void QExportPicDlg::SetProgressRange(bool busy)
{
    m_bBusy = busy;
    // A range of 0 to 0 makes QProgressBar show a busy indicator instead of a share.
    // OnReplyExportPicState sets the range back to 0 to 100.
    if (busy)
        m_pProgressBar->setRange(0, 0);
}

void QExportPicDlg::OnDownloadProgress(qint64 value)
{
    // QProgressBar ignores values outside its range and keeps the previous one; the text follows the job.
    if (value >= m_pProgressBar->minimum() && value <= m_pProgressBar->maximum())
        m_pProgressBar->setValue(static_cast<int>(value));
    // The label takes the value as it comes: in busy mode 40 leaves the bar alone, since only 0 is
    // in its range, but the text reads "40%".
    m_pValueLab->setText(QString::number(value) + "%");
}

void QExportPicDlg::OnReplyExportPicState()
{
    // The range comes first: in busy mode the bar would ignore the value 100.
    m_pProgressBar->setRange(0, 100);
    m_pProgressBar->setValue(100);
    m_pTipLab->setText(tr("Export complete!"));
    m_pTipLab->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pCancelBtn->setText(tr("Complete"));
    m_pOpenFolderBtn->show();
    m_pValueLab->setText("100%");
}

void QExportPicDlg::OnExportPicFail(QString error)
{
    // The error text is not shown or passed on; the owner learns only that the export failed.
    Q_UNUSED(error);
    emit sgnErrorCloseDlg();
}
