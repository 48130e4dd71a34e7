#include "CommonModule/FileDialogs.h"

#include <QHeaderView>
#include <QTreeView>

#include <memory>

namespace {

// Room for the name column beside the others' whole texts.
constexpr int kLeastWidth = 820;
constexpr int kLeastHeight = 480;

// Qt makes its own dialog's widgets when it first shows one (a desktop's own dialog has none
// and lays itself out): the columns are fitted then.
class FittedFileDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

protected:
    void showEvent(QShowEvent *event) override
    {
        if (auto *details = findChild<QTreeView *>(QStringLiteral("treeView"))) {
            // The name takes what the others leave, however narrow the dialog is made.
            QHeaderView *header = details->header();
            header->setStretchLastSection(false);
            header->setSectionResizeMode(0, QHeaderView::Stretch);
            for (int column = 1; column < header->count(); ++column)
                header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
            resize(size().expandedTo(QSize(kLeastWidth, kLeastHeight)));
        }
        QFileDialog::showEvent(event);
    }
};

} // namespace

QFileDialog *FileDialogs::Make(QWidget *parent, const QString &caption, const QString &start,
    QFileDialog::FileMode mode, QFileDialog::AcceptMode accept, const QString &filter)
{
    auto *dialog = new FittedFileDialog(parent, caption, start, filter);
    dialog->setFileMode(mode);
    dialog->setAcceptMode(accept);
    if (mode == QFileDialog::Directory)
        dialog->setOption(QFileDialog::ShowDirsOnly);
    return dialog;
}

QString FileDialogs::Run(QFileDialog *dialog)
{
    const std::unique_ptr<QFileDialog> owned(dialog);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().first();
}

QString FileDialogs::ExistingFolder(QWidget *parent, const QString &caption, const QString &start)
{
    return Run(Make(parent, caption, start, QFileDialog::Directory));
}

QString FileDialogs::OpenFile(QWidget *parent, const QString &caption, const QString &start, const QString &filter)
{
    return Run(Make(parent, caption, start, QFileDialog::ExistingFile, QFileDialog::AcceptOpen, filter));
}

QString FileDialogs::SaveFile(QWidget *parent, const QString &caption, const QString &start, const QString &filter)
{
    return Run(Make(parent, caption, start, QFileDialog::AnyFile, QFileDialog::AcceptSave, filter));
}
