/*
 * Fills a widget with one page view and loads the statement file into it during construction.
 */
#include "Browser/QLocalWeb.h"

#include "Browser/CBrowser.h"

#include <QDir>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

QLocalWeb::QLocalWeb(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("QLocalWeb");
    resize(742, 511);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *baseLayout = new QVBoxLayout();
    baseLayout->setObjectName("baseLayout");
    baseLayout->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(baseLayout);

    m_pBrowser = new CBrowser(this);
    baseLayout->addWidget(m_pBrowser);
    m_pBrowser->load(QUrl::fromLocalFile(StatementFile()));
}

QLocalWeb::~QLocalWeb() = default;

// Built from the working directory at each call, so a directory changed before construction
// changes the file loaded, while a later change leaves the loaded page alone.
QString QLocalWeb::StatementFile() { return QDir::currentPath() + "/OpenSourceStatement.html"; }
