#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTemporaryFile;
class QTimer;
class TitleBar;

namespace platform {
class HeldProgram;
}

namespace VogGUI {
class VogTextBrowser;
}

namespace Update {

class CCompressClient;
class CDownloadClient;

// The updater's only window: asks whether to update now or later, shows the download and
// unpacking, checks the package against the publisher's key and asks before it starts the
// installer. It ends the client (by process id, only while that id still runs the client)
// when the update starts, and restarts it with "StopQueryVer" when the user postpones.
class CUpdate : public QWidget
{
    Q_OBJECT
public:
    explicit CUpdate(QWidget *parent = nullptr);
    ~CUpdate() override;

    void OnGetClientSize(qint64 size);
    void SetUrl(const QString &url);
    void SetVersion(const QString &version);
    void SetDescription(const QString &description);
    void SetPid(int pid);
    // No postponing: the postpone button goes and the update button is marked "isMajor".
    void SetMajor();
    // Ends the client process whose id was set, when that process still runs the client.
    void KillClient();
    // Ends closing the window and every transfer and worker it holds.
    void Quit();

    // -1 when the unpacked package held no installer; 0 otherwise.
    int ExitCode() const { return m_exitCode; }

signals:
    void sgnStartDownload(QString &strUrl);

public slots:
    void OnStartRetailClient();
    void OnStartDownLoad();
    void OnStartDownload(QString &strUrl);
    void OnChangeBackgroundPic();
    void OnBtnCloseClicked();
    void OnUpdateProgress(qint64 bytes);
    void OnFinishDownload();
    void OnDownloadFailed(QString &strError);
    void OnFinishCompress();
    void OnCompressFailed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void BuildForm();
    void LoadSkinStyleSheet();
    void ReloadStyleSheet();
    // Takes the private copy of the downloaded package and checks its signature; everything after
    // uses that copy. An installer package's copy is held from here on as the program to start.
    bool TakeSignedPackage();
    // Holds the installer of an unpacked package, before the question that may stay open a while.
    void HoldUnpackedInstaller();
    // Whether the held installer still has the bytes that were checked: the signature again for an
    // installer package; for a zip package the unpacked file's digest, and those of every other file
    // the unpack wrote.
    bool InstallerStillChecked();
    void EndNotifier();
    void StartInstaller();

    TitleBar *m_pTitleBar = nullptr;
    QStackedWidget *m_pStacked = nullptr;
    QPushButton *m_pBtnSkin = nullptr;
    QPushButton *m_pBtnUpdate = nullptr;
    QLabel *m_pLabUpdate = nullptr;
    QLabel *m_pLabProgress = nullptr;
    QProgressBar *m_pProgress = nullptr;
    QLabel *m_pContentLabel = nullptr;
    VogGUI::VogTextBrowser *m_pVogTextBrowser = nullptr;
    QTimer *m_pBackgroundTimer = nullptr;
    int m_slide = 0;
    QString m_styleSheet;

    bool m_bInstaller = false;
    CDownloadClient *m_pDownloadClient = nullptr;
    CCompressClient *m_pCompressClient = nullptr;
    std::unique_ptr<QTemporaryFile> m_package; // the checked copy, kept until the unpack has ended
    QByteArray m_signature;
    // The installer to start, held open from before the question on: a program that renames another
    // file over it meanwhile does not get that file started.
    std::unique_ptr<platform::HeldProgram> m_installer;
    QString m_installerName; // of a zip package: the file found in the unpacked folder
    QString m_heldCopy; // an installer package's copy, removed with the window unless it started
    qint64 m_size = 0;
    qint64 m_received = 0;
    QString m_name;
    QString m_url;
    QString m_version;
    QString m_description;
    int m_pid = -1;
    QString m_clientProgram;
    int m_exitCode = 0;
    // Set by Quit: what was already on its way (the delayed download start, a finished worker's
    // queued report) must not carry on behind a closed window.
    bool m_bQuit = false;
};

} // namespace Update
