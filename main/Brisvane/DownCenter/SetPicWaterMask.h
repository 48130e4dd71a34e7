#pragma once

#include <QHash>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QThreadPool>

#include <memory>

class CDownloadPicThread;

// Downloads a picture for the page, draws the user's watermark over it and answers with the
// picture as Base64 JPEG text. Each download runs on a picture-mode CDownloadPicThread into a
// temporary file of the system's temporary folder, which goes before the answer is made; the
// page's uid stays in memory and is answered by its text before the first ".". The download
// creates and writes the file and removes it when it fails, the drawing reads and removes it:
// freeing a large picture's blocks, which a busy disk may take a second over, never falls to
// this object's thread, and the page's other calls are answered meanwhile.
//
// The page may ask again and again: at most kMaxDownloads pictures are downloaded or drawn at
// once (each with its thread, its connection and its temporary file); the others wait their turn
// in the order they came, with the token and watermark they were asked with. At most
// kMaxWaiting wait: a picture asked past them is answered at once as failed (BusyError), so
// that a page that asks faster than a slow server answers learns it at once instead of waiting
// behind pictures that come hours later.
//
// Pictures come from addresses the page gives, so their size and their bytes are the page's: a
// download brings at most kMaxPictureBytes, bytes of another format than JPEG, PNG, BMP or GIF
// are no picture (OutsidePicture), and a picture whose header says it is wider or higher than
// kMaxPictureSide is refused before it is decoded. Decoding and drawing run off the GUI thread,
// one picture at a time, so the page's other calls are answered meanwhile.
class SetPicWaterMask : public QObject
{
    Q_OBJECT
public:
    explicit SetPicWaterMask(QObject *parent = nullptr, int stallMs = 30000);
    ~SetPicWaterMask() override;

    void SetToken(const QString &token) { m_strToken = token; }
    // The line drawn on the picture: the text three times, separated by as many blanks as it has
    // characters.
    void SetWaterMaskText(const QString &text);
    QString WaterMaskLine() const { return m_strWaterMaskLine; }
    void StartDownload(const QString &uid, const QString &url);

    // The bounds of a picture to draw on: as the media library's pictures.
    static constexpr int kMaxPictureSide = 8192;
    static constexpr qint64 kMaxPictureBytes = qint64(64) << 20;
    // Pictures downloaded or drawn at once.
    static constexpr int kMaxDownloads = 4;
    // Pictures waiting for their turn. The pages ask for the pictures of the records they show,
    // some tens at a time: with those under way, a list of 50 is taken whole. Behind a server that
    // stalls every picture the last of them is answered after 13 turns of the 30 s stall.
    static constexpr int kMaxWaiting = 48;

    // Draws the line over the picture at the path, deletes the file and returns the result as
    // Base64 JPEG text; empty, with the reason in the error, when the file is no picture or
    // past the bounds. Safe on any thread.
    static QString WaterMarkForPage(const QString &path, const QString &line, QString *error = nullptr);
    // Draws the text over the picture and saves it in place, in the format of its suffix; false,
    // with the reason in the error, when the file is no picture, is past the bounds or cannot
    // be saved. Safe on any thread.
    static bool WaterMarkFile(const QString &path, const QString &text, QString *error = nullptr);
    // The error of a file that is no picture (or cannot be written as one).
    static QString NotAPictureError() { return QStringLiteral("not a picture"); }
    // The error of a picture wider or higher than kMaxPictureSide.
    static QString TooLargeError() { return QStringLiteral("picture too large"); }
    // The error of a picture asked while kMaxWaiting others wait.
    static QString BusyError() { return QStringLiteral("too many pictures waiting"); }

signals:
    void SignalSetWaterMaskResult(QString uid, QString data, QString errMsg);

private slots:
    void OnDownloadFinished();
    void OnDownloadError(QString error);

private:
    struct Waiting
    {
        QString uid; // as answered
        QString url;
        QString token;
        QString line;
    };
    struct Pending
    {
        QString uid;
        QString line;
        // The file's name; the last copy removes what is left of the file (a picture dropped
        // before its drawing), on the thread that drops it.
        std::shared_ptr<const QString> file;
    };
    // Starts waiting pictures while fewer than kMaxDownloads are under way.
    void StartWaiting();
    void Begin(const Waiting &picture);
    // The answer for a picture under way: it is no longer.
    void Answer(const QString &uid, const QString &data, const QString &error);
    // The download that sent the signal, taken out of the pending ones; false for any other sender.
    bool TakePending(Pending &pending);

    QString m_strToken;
    QString m_strWaterMaskLine;
    int m_nStallMs;
    QQueue<Waiting> m_waiting;
    int m_nUnderWay = 0; // downloaded or drawn
    bool m_bRefusing = false; // pictures are refused for want of room: logged once until there is room
    QHash<CDownloadPicThread *, Pending> m_pending;
    // Draws the pictures for the page: one thread, so one decoded picture at a time.
    QThreadPool m_drawing;
};
