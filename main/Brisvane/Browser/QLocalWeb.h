#pragma once

#include <QWidget>

class CBrowser;

// Shows a local HTML file of the program folder (the open-source statement) in a page view of
// its own. The page's calls are not served.
class QLocalWeb : public QWidget
{
    Q_OBJECT
public:
    explicit QLocalWeb(QWidget *parent = nullptr);
    ~QLocalWeb() override;

    CBrowser *GetBrowser() const { return m_pBrowser; }
    // The file the view loads: "OpenSourceStatement.html" of the working directory.
    static QString StatementFile();

private:
    CBrowser *m_pBrowser = nullptr;
};
