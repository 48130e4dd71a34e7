/*
 * Turns a JSON alarm message into the dialog's record, and that record into the smaller one for
 * the panel. The helpers use Qt's JSON conversions, which give a default instead of failing, so
 * Read has no error path and a message with missing members still yields a whole record. Picture
 * addresses are checked while they are read, and localFile tells which kind was kept. ListName
 * stands apart from the records and measures names in bytes of the locale's encoding.
 */
#include "AlarmManage/AlarmLink/AlarmLinkRecords.h"

#include <QJsonArray>
#include <QTextCodec>
#include <QUrl>

namespace {

// Nothing is converted: a JSON number gives an empty text, just as a missing key does.
QString Text(const QJsonObject &object, const char *key) { return object.value(QLatin1String(key)).toString(); }

// A number sent as text reads as 0, and so does one with a fraction, such as 2.5.
int Number(const QJsonObject &object, const char *key) { return object.value(QLatin1String(key)).toInt(); }

// Channel numbers come as decimal text; anything else (a JSON number among them) reads as 0.
int DecimalText(const QJsonObject &object, const char *key)
{
    bool ok = false;
    // The whole text must be a number that fits an int: "12" gives 12, while "12a" and an empty
    // text give 0.
    const int value = Text(object, key).toInt(&ok, 10);
    return ok ? value : 0;
}

// A missing key or a value of another type gives an empty array, so the loops in Read simply do
// not run.
QJsonArray List(const QJsonObject &object, const char *key) { return object.value(QLatin1String(key)).toArray(); }

} // namespace

AlarmDlgInfo_t AlarmLinkMessage::Read(const QJsonObject &message, const QString &defaultPicture)
{
    AlarmDlgInfo_t alarm;
    alarm.alarmType = Number(message, "alarmType");
    alarm.storeName = Text(message, "storeName");
    alarm.deviceName = Text(message, "deviceName");
    alarm.channelName = Text(message, "channelName");
    alarm.alarmTypeStr = Text(message, "alarmTypeStr");
    alarm.createTime = Text(message, "createTime");
    alarm.handleName = Text(message, "handleName");
    // JSON keys are case-sensitive, and this one is all lower case, unlike its neighbours.
    alarm.sendMessage = Text(message, "sendmessage");
    alarm.status = Number(message, "status");
    alarm.alarmUserName = Text(message, "alarmUserName");
    alarm.phoneNumber = Text(message, "alarmPhoneNumber");
    alarm.alarmContent = Text(message, "alarmContent");
    alarm.address = Text(message, "address");
    alarm.devRemark = Text(message, "devRemark");
    alarm.storeId = Text(message, "storeId");
    alarm.companyId = Number(message, "companyId");

    for (const QJsonValue &value : List(message, "extFields")) {
        // An element that is not an object becomes an empty one, so it still adds an entry, with
        // empty texts. The lists below behave alike.
        const QJsonObject field = value.toObject();
        alarm.extFields.append({ Text(field, "fieldName"), Text(field, "fieldValue"), Text(field, "unit") });
    }
    // The presence of "markTypes" decides, not its content: if it is empty or not a text, the
    // detail is empty and "alarmDetail" is not consulted.
    alarm.alarmDetail
        = message.contains(QLatin1String("markTypes")) ? Text(message, "markTypes") : Text(message, "alarmDetail");
    alarm.temperature = float(message.value(QLatin1String("temperature")).toDouble());

    for (const QJsonValue &value : List(message, "videos")) {
        const QJsonObject element = value.toObject();
        VideoInfo_t video;
        video.deviceName = Text(element, "deviceName");
        video.deviceId = Text(element, "deviceId");
        video.channelId = DecimalText(element, "channelId");
        video.channelName = Text(element, "channelName");
        video.accessSource = Number(element, "accessSource");
        video.channelCode = Text(element, "channelCode");
        video.communityCode = Text(element, "communityCode");
        alarm.videos.append(video);
    }
    for (const QJsonValue &value : List(message, "records")) {
        const QJsonObject element = value.toObject();
        RecordLinkInfo_t record;
        bool ok = false;
        // Milliseconds since the epoch need 64 bits: 1700000000000 is far beyond the int maximum
        // of 2147483647.
        const qint64 begin = Text(element, "beginTime").toLongLong(&ok, 10);
        record.beginTime = ok ? begin : 0;
        record.deviceName = Text(element, "deviceName");
        record.deviceId = Text(element, "deviceId");
        record.channelId = DecimalText(element, "channelId");
        record.channelName = Text(element, "channelName");
        record.recordTime = Number(element, "recordTime");
        record.streamType = Number(element, "streamType");
        // Taken from the field filled above, so this loop has to come after it.
        record.storeName = alarm.storeName;
        alarm.records.append(record);
    }
    for (const QJsonValue &value : List(message, "pics")) {
        const QJsonObject element = value.toObject();
        AlarmPicInfo picture;
        const QString url = Text(element, "alarmUrl");
        if (IsWebPicture(url)) {
            picture.url = url;
            picture.localFile = false;
        } else {
            // localFile keeps its initial true here. The entry is added all the same, so the list
            // has one picture for each element.
            picture.url = defaultPicture;
        }
        picture.deviceName = Text(element, "deviceName");
        picture.deviceId = Text(element, "deviceId");
        picture.channelId = DecimalText(element, "channelId");
        picture.channelName = Text(element, "channelName");
        alarm.pics.append(picture);
    }
    // Only the presence of the key matters: false and null count too.
    alarm.hasAction = message.contains(QLatin1String("action"));
    return alarm;
}

// Copies field by field, leaving pictures, recordings and channels with the dialog. A field added
// to both records has to be added here too, or the panel shows its default.
AlarmInfo_t AlarmLinkMessage::PanelInfo(const AlarmDlgInfo_t &alarm)
{
    AlarmInfo_t info;
    info.alarmType = alarm.alarmType;
    info.storeName = alarm.storeName;
    info.deviceName = alarm.deviceName;
    info.channelName = alarm.channelName;
    info.alarmTypeStr = alarm.alarmTypeStr;
    info.createTime = alarm.createTime;
    info.handleName = alarm.handleName;
    info.sendMessage = alarm.sendMessage;
    info.status = alarm.status;
    info.temperature = alarm.temperature;
    info.alarmDetail = alarm.alarmDetail;
    info.alarmUserName = alarm.alarmUserName;
    info.phoneNumber = alarm.phoneNumber;
    info.alarmContent = alarm.alarmContent;
    info.address = alarm.address;
    info.extFields = alarm.extFields;
    info.hasAction = alarm.hasAction;
    info.devRemark = alarm.devRemark;
    info.storeId = alarm.storeId;
    info.companyId = alarm.companyId;
    return info;
}

bool AlarmLinkMessage::IsWebPicture(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !parsed.host().isEmpty();
}

QString AlarmLinkMessage::ListName(const QString &channelName)
{
    constexpr int kLongest = 15;
    constexpr int kKept = 12;
    QTextCodec *codec = QTextCodec::codecForLocale();
    // The 12 bytes kept and the three dots make 15 again. In UTF-8, five characters of 3 bytes
    // each take 15 and stay whole; six take 18, so four are kept and the dots follow.
    if (codec->fromUnicode(channelName).size() <= kLongest)
        return channelName;
    // Whole characters only: a cut inside a multi-byte sequence would show a broken character.
    QString kept;
    int bytes = 0;
    for (int i = 0; i < channelName.size();) {
        // A surrogate pair is encoded as one character, since its halves mean nothing to the codec
        // alone. The bounds test covers a high surrogate at the very end.
        const int length = channelName.at(i).isHighSurrogate() && i + 1 < channelName.size() ? 2 : 1;
        const QString character = channelName.mid(i, length);
        const int size = codec->fromUnicode(character).size();
        // Stops at the first character that does not fit, so the result stays a prefix: with 11
        // bytes kept, a 2-byte character ends it at 11 even if a 1-byte one follows.
        if (bytes + size > kKept)
            break;
        kept += character;
        bytes += size;
        i += length;
    }
    return kept + QStringLiteral("...");
}
