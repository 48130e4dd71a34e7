#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// The value records of one alarm in the alarm linkage dialog: its linked channels, recordings,
// pictures and extension fields, the dialog's copy of the alarm, what the event panel shows and
// hands back, and a redeployment. Plain values; every number 0, every text empty and every list
// empty unless said otherwise.

// One channel linked to the alarm (an element of "videos").
struct VideoInfo_t
{
    int channelId = 0;
    int accessSource = 0;
    QString channelName;
    QString deviceId;
    QString deviceName;
    QString channelCode;
    QString communityCode;
};

// One recording linked to the alarm (an element of "records").
struct RecordLinkInfo_t
{
    qint64 beginTime = 0; // milliseconds since the epoch
    int channelId = 0;
    QString channelName;
    QString deviceId;
    QString deviceName;
    int recordTime = 0; // seconds, searched and played on each side of the begin time
    int streamType = 0;
    QString storeName; // the alarm's, not the element's
};

// One picture of the alarm (an element of "pics").
struct AlarmPicInfo
{
    QString url;
    bool localFile = true; // the URL is the local default picture
    int channelId = 0;
    QString channelName;
    QString deviceId;
    QString deviceName;
};

struct AlarmExtField
{
    QString fieldName;
    QString fieldValue;
    QString unit;
};

// The dialog's copy of the alarm message.
struct AlarmDlgInfo_t
{
    int alarmType = 0;
    int companyId = 0;
    QString storeName;
    QString deviceName;
    QList<AlarmPicInfo> pics;
    QList<RecordLinkInfo_t> records;
    QList<VideoInfo_t> videos;
    QString channelName;
    QString alarmTypeStr;
    QString createTime; // milliseconds since the epoch, as decimal text
    QString handleName;
    QString sendMessage; // the processing explanation
    int status = 0; // 0 waiting, 2 handled, 3 ignored, 4 misdescription; 6 the redeployment choice
    float temperature = 0;
    QString alarmDetail;
    QString phoneNumber;
    QString alarmUserName;
    QString alarmContent;
    QString address;
    int alarmElimination = 0;
    QList<AlarmExtField> extFields;
    bool hasAction = false;
    QString devRemark;
    QString storeId;

    void Clear() { *this = AlarmDlgInfo_t(); }
};

// What the event panel shows of the alarm, and, filled in by the panel, the handling result
// (status, explanation and elimination only).
struct AlarmInfo_t
{
    int alarmType = 0;
    QString storeName;
    QString deviceName;
    QString channelName;
    QString alarmTypeStr;
    QString createTime;
    QString handleName;
    QString sendMessage;
    int status = 0;
    float temperature = 0;
    QString alarmDetail;
    QString alarmUserName;
    QString phoneNumber;
    QString alarmContent;
    QString address;
    int alarmElimination = 0;
    QList<AlarmExtField> extFields;
    bool hasAction = false;
    QString devRemark;
    QString storeId;
    int companyId = 0;
};

// A redeployment of the alarm to another user of the store.
struct AlarmRedeployInfo_t
{
    int status = 0; // 6 when built
    QString userId; // empty when no user of the list has the chosen name
    int action = 0; // 1 when built
    // The processing explanation the user wrote before choosing the redeployment: it goes with it
    // rather than being dropped. Empty when none was written.
    QString sendMessage;
};

// How the alarm message becomes the dialog's records.
class AlarmLinkMessage
{
public:
    // Reads the message as the platform sends it: mistyped members read as their defaults (a
    // "channelId" sent as a number is 0, a "beginTime" that is not decimal text 0). A picture
    // whose "alarmUrl" is not an http or https address is the default picture, a local file.
    static AlarmDlgInfo_t Read(const QJsonObject &message, const QString &defaultPicture);
    // The panel's view of the alarm: every field but the elimination, which starts at 0.
    static AlarmInfo_t PanelInfo(const AlarmDlgInfo_t &alarm);
    // Whether a picture address may be shown from the network: http or https with a host.
    static bool IsWebPicture(const QString &url);
    // A channel name for the stay-top list: the whole name while its local 8-bit encoding takes at
    // most 15 bytes, else as many whole characters as fit into 12 bytes followed by "...".
    static QString ListName(const QString &channelName);

private:
    AlarmLinkMessage() = delete;
};

Q_DECLARE_METATYPE(VideoInfo_t)
Q_DECLARE_METATYPE(RecordLinkInfo_t)
