/*
 * Maps the error codes reported by services to texts, either as stored or in the user's language.
 * The first call of Instance builds the one table, and its constructor fills the map from a fixed
 * list; later calls return the same object. GetMessage looks a code up and falls back to a general
 * text for an unknown one, and GetShownMessage passes that result through Qt's translation. The
 * lookups take no lock: they rely on the map being complete before Instance publishes the pointer,
 * and on nothing being inserted after that.
 */
#include "CommonModule/ErrorCodeTable.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <utility>

namespace {
// QT_TRANSLATE_NOOP leaves the literal as it is and only marks it for Qt's lupdate tool under the
// given context. GetMessage needs the source text, and GetShownMessage translates it later like
// the listed ones, so the context here must stay the one used there.
const char *const kUndefined = QT_TRANSLATE_NOOP("ErrorCodeTable", "未定义错误");
} // namespace

// Double-checked creation: once the table exists, a call costs one atomic load and no lock.
// Threads that arrive together before that queue on the mutex, the first builds the table and the
// others find it when they get in. The pointer is never null and stays owned by this function, so
// callers must not delete it.
ErrorCodeTable *ErrorCodeTable::Instance()
{
    static std::atomic<ErrorCodeTable *> instance { nullptr };
    static QMutex creation;
    // Acquire pairs with the release store below: a thread that sees the pointer here also sees
    // the map entries written before it was stored. With a relaxed load it could get the pointer
    // and still read a half-filled map.
    ErrorCodeTable *table = instance.load(std::memory_order_acquire);
    if (!table) {
        QMutexLocker lock(&creation);
        // Another thread may have built the table between the first load and the lock, so the
        // pointer is read again. Relaxed is enough here, because taking the mutex already orders
        // this read after the work of the thread that held it before.
        table = instance.load(std::memory_order_relaxed);
        if (!table) {
            // Being a local static, the table is constructed when control first gets here, under
            // the lock, and not at program start. It is destroyed with the other statics at exit,
            // so code that runs later than that, such as the destructor of a static built earlier,
            // must not use the pointer.
            static ErrorCodeTable holder;
            table = &holder;
            // Stored only after the constructor has returned. From this moment other threads take
            // the path without the lock, so anything added to the table's set-up has to come
            // before this line.
            instance.store(table, std::memory_order_release);
        }
    }
    return table;
}

// The match is exact, with case and leading zeros counting: "JW1001" gives its listed text, while
// "jw1001" or an empty code gives the undefined-error text. That text is the only sign of an
// unknown code, so a caller that must tell the two apart cannot do it from an empty result. The
// text returned is the untranslated source, which is also the key for its translation.
QString ErrorCodeTable::GetMessage(const QString &code) const
{
    const auto it = m_messages.constFind(code);
    // The literals are plain bytes, so they are decoded as UTF-8 explicitly; a Latin-1 conversion
    // would garble the Chinese text.
    return it != m_messages.constEnd() ? it.value() : QString::fromUtf8(kUndefined);
}

// Translates at each call and caches nothing, so a translator installed later takes effect on the
// next call. An unknown code is covered too, since its fallback text is marked for translation
// like the others. When no installed translator has the text, Qt returns the source text itself,
// so the user then sees the Chinese one.
QString ErrorCodeTable::GetShownMessage(const QString &code) const
{
    // The key is the context together with the source text, not the code: "OP1002" and
    // "Things.0003" have the same text and so share one translation. The context must match the
    // one in the QT_TRANSLATE_NOOP marks, or no entry is found. The temporary UTF-8 array lives
    // until the end of this full expression, so the pointer stays valid during the call.
    return QCoreApplication::translate("ErrorCodeTable", GetMessage(code).toUtf8().constData());
}

// Fills the map once, while Instance holds its lock, so nothing in here may call Instance again:
// the mutex is not recursive and the thread would wait for itself. A new code needs only a new
// row, with its text as a literal inside the mark so that lupdate can find it. Changing a text
// also changes its translation key, so the translation files must follow, or users of other
// languages get the Chinese text.
ErrorCodeTable::ErrorCodeTable()
{
    // Grouped by the service that reports the code; a code listed twice keeps its last text.
    // The texts are the platform's own; the translation files say them in the user's language.
    const std::pair<const char *, const char *> entries[] = {
        { "JW1001", QT_TRANSLATE_NOOP("ErrorCodeTable", "请求错误") },
        { "JW1000", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备10秒超时") },
        { "OP1001", QT_TRANSLATE_NOOP("ErrorCodeTable", "操作失败") },
        { "OP1002", QT_TRANSLATE_NOOP("ErrorCodeTable", "参数错误") },
        { "OP1003", QT_TRANSLATE_NOOP("ErrorCodeTable", "请求地址不存在") },
        { "OP1004", QT_TRANSLATE_NOOP("ErrorCodeTable", "SDK版本过低，请升级") },
        { "OP1005", QT_TRANSLATE_NOOP("ErrorCodeTable", "接口调用次数超出限制") },
        { "OP1006", QT_TRANSLATE_NOOP("ErrorCodeTable", "应用不存在或未审核通过") },
        { "OP1007", QT_TRANSLATE_NOOP("ErrorCodeTable", "请求方法不支持") },
        { "OP1008", QT_TRANSLATE_NOOP("ErrorCodeTable", "服务器内部错误，请稍后重试") },
        { "OP1009", QT_TRANSLATE_NOOP("ErrorCodeTable", "权限不足，无法执行此操作") },
        { "OP1010", QT_TRANSLATE_NOOP("ErrorCodeTable", "数据不存在") },
        { "OP1011", QT_TRANSLATE_NOOP("ErrorCodeTable", "操作过于频繁，请稍后重试") },
        { "OP1012", QT_TRANSLATE_NOOP("ErrorCodeTable", "录像查询失败") },
        { "OP1013", QT_TRANSLATE_NOOP("ErrorCodeTable", "获取播放地址失败") },
        { "OP1014", QT_TRANSLATE_NOOP("ErrorCodeTable", "播放地址已过期") },
        { "OP1015", QT_TRANSLATE_NOOP("ErrorCodeTable", "不支持该协议类型") },
        { "OP1019", QT_TRANSLATE_NOOP("ErrorCodeTable", "此时间段无录像产生") },
        { "OP1021", QT_TRANSLATE_NOOP("ErrorCodeTable", "录像文件不存在") },
        { "OP1023", QT_TRANSLATE_NOOP("ErrorCodeTable", "套件token无效或已过期") },
        { "SN1001", QT_TRANSLATE_NOOP("ErrorCodeTable", "签名异常") },
        { "SN1002", QT_TRANSLATE_NOOP("ErrorCodeTable", "应用ID不存在") },
        { "SN1003", QT_TRANSLATE_NOOP("ErrorCodeTable", "时间戳已过期") },
        { "SN1004", QT_TRANSLATE_NOOP("ErrorCodeTable", "nonce已被使用") },
        { "SN1005", QT_TRANSLATE_NOOP("ErrorCodeTable", "签名参数缺失") },
        { "TK1001", QT_TRANSLATE_NOOP("ErrorCodeTable", "token不能为空") },
        { "TK1002", QT_TRANSLATE_NOOP("ErrorCodeTable", "token已过期或不存在，请重新获取token") },
        { "TK1003", QT_TRANSLATE_NOOP("ErrorCodeTable", "token无效") },
        { "TK1004", QT_TRANSLATE_NOOP("ErrorCodeTable", "刷新token已过期") },
        { "TK1005", QT_TRANSLATE_NOOP("ErrorCodeTable", "用户未绑定手机号") },
        { "TK1006", QT_TRANSLATE_NOOP("ErrorCodeTable", "手机号已被其他账号绑定") },
        { "TK2001", QT_TRANSLATE_NOOP("ErrorCodeTable", "获取token失败") },
        { "DV1001", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备已被其他账号绑定") },
        { "DV1002", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备不存在") },
        { "DV1003", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备未绑定") },
        { "DV1004", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备已被当前账号绑定") },
        { "DV1005", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备序列号不正确") },
        { "DV1006", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备验证码错误") },
        { "DV1007", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备离线") },
        { "DV1008", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备不在线，无法执行此操作") },
        { "DV1009", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备响应超时") },
        { "DV1010", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备不支持该功能") },
        { "DV1011", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备通道不存在") },
        { "DV1012", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备正忙，请稍后重试") },
        { "DV1013", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备已被分享，无法重复分享") },
        { "DV1014", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备分享不存在") },
        { "DV1015", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备密码不能为空") },
        { "DV1016", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备密码错误") },
        { "DV1018", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备密码已被锁定，请稍后重试") },
        { "DV1019", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备已收藏") },
        { "DV1020", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备未收藏") },
        { "DV1021", QT_TRANSLATE_NOOP("ErrorCodeTable", "收藏数量已达上限") },
        { "DV1022", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备处于休眠状态") },
        { "DV1023", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备唤醒失败") },
        { "DV1024", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备视频已加密") },
        { "DV1025", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备视频未加密") },
        { "DV1026", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备加密密码错误") },
        { "DV1027", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备升级中，请稍后重试") },
        { "DV1028", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备固件已是最新版本") },
        { "DV1029", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备存储卡不存在") },
        { "DV1030", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备存储卡格式化失败") },
        { "DV1031", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备配置失败") },
        { "DV1032", QT_TRANSLATE_NOOP("ErrorCodeTable", "获取设备能力集失败") },
        { "DV1033", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备名称已存在") },
        { "DV1034", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备数量已达上限") },
        { "DV1035", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备不属于当前用户") },
        { "DV1036", QT_TRANSLATE_NOOP("ErrorCodeTable", "不支持该设备型号") },
        { "DV1037", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备参数错误") },
        { "DV1038", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备通道数量已达上限") },
        { "DV1039", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备已被禁用") },
        { "DV1040", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备未激活") },
        { "DV1041", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备人脸库不存在") },
        { "DV1042", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备人脸库已存在") },
        { "DV1043", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备人脸库数量已达上限") },
        { "DV1044", QT_TRANSLATE_NOOP("ErrorCodeTable", "人脸图片不符合要求") },
        { "DV1045", QT_TRANSLATE_NOOP("ErrorCodeTable", "人脸数据同步失败") },
        { "DV1047", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备人脸库已满") },
        { "DV1049", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备抓拍失败") },
        { "DV1050", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备重启失败") },
        { "DV1051", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备时间同步失败") },
        { "DV1052", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备解绑失败") },
        { "WF1001", QT_TRANSLATE_NOOP("ErrorCodeTable", "请求超时") },
        { "WF1002", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备配网失败") },
        { "SM1001", QT_TRANSLATE_NOOP("ErrorCodeTable", "当前设备默认云存储套餐已到期，操作失败") },
        { "SM1002", QT_TRANSLATE_NOOP("ErrorCodeTable", "当前设备无默认云存储套餐，操作失败") },
        { "SM1003", QT_TRANSLATE_NOOP("ErrorCodeTable", "当前使用的云存储套餐不是默认云存储套餐，操作失败") },
        { "SM1004", QT_TRANSLATE_NOOP("ErrorCodeTable", "云存储套餐未开通") },
        { "SM1005", QT_TRANSLATE_NOOP("ErrorCodeTable", "云存储套餐已过期") },
        { "SM1006", QT_TRANSLATE_NOOP("ErrorCodeTable", "云存储套餐不存在") },
        { "SM1007", QT_TRANSLATE_NOOP("ErrorCodeTable", "云存储套餐已开通，无需重复开通") },
        { "SM1008", QT_TRANSLATE_NOOP("ErrorCodeTable", "云存储套餐不支持该设备") },
        { "SM1009", QT_TRANSLATE_NOOP("ErrorCodeTable", "云存储套餐通道数不足") },
        { "SM1010", QT_TRANSLATE_NOOP("ErrorCodeTable", "云存储套餐转移失败") },
        { "SMS01", QT_TRANSLATE_NOOP("ErrorCodeTable", "短信发送次数超出限制") },
        { "SMS02", QT_TRANSLATE_NOOP("ErrorCodeTable", "短信发送过于频繁，请稍后重试") },
        { "TH1001", QT_TRANSLATE_NOOP("ErrorCodeTable", "当前方法有误，不是透传接口方法") },
        { "TH1002", QT_TRANSLATE_NOOP("ErrorCodeTable", "透传接口参数错误") },
        { "TH1003", QT_TRANSLATE_NOOP("ErrorCodeTable", "透传接口调用失败") },
        { "RC1001", QT_TRANSLATE_NOOP("ErrorCodeTable", "云录像未找到") },
        { "LV1001", QT_TRANSLATE_NOOP("ErrorCodeTable", "该视频直播已存在") },
        { "LV1002", QT_TRANSLATE_NOOP("ErrorCodeTable", "该视频直播不存在") },
        { "LV1004", QT_TRANSLATE_NOOP("ErrorCodeTable", "视频直播已结束") },
        { "LV1005", QT_TRANSLATE_NOOP("ErrorCodeTable", "生成视频直播地址失败") },
        { "LV1006", QT_TRANSLATE_NOOP("ErrorCodeTable", "视频直播数量已达上限") },
        { "LV1008", QT_TRANSLATE_NOOP("ErrorCodeTable", "视频直播已暂停") },
        { "LV1020", QT_TRANSLATE_NOOP("ErrorCodeTable", "视频直播权限不足") },
        { "YL1001", QT_TRANSLATE_NOOP("ErrorCodeTable", "定时拉取模式下，拉取的时间点不能在定时录像计划时间内。") },
        { "YL1002", QT_TRANSLATE_NOOP("ErrorCodeTable", "云录像计划不存在") },
        { "YL1003", QT_TRANSLATE_NOOP("ErrorCodeTable", "云录像计划已存在") },
        { "YL1004", QT_TRANSLATE_NOOP("ErrorCodeTable", "云录像计划时间段冲突") },
        { "YL1005", QT_TRANSLATE_NOOP("ErrorCodeTable", "云录像计划数量已达上限") },
        { "GT1001", QT_TRANSLATE_NOOP("ErrorCodeTable", "授权角色已经存在") },
        { "GT1002", QT_TRANSLATE_NOOP("ErrorCodeTable", "授权角色不存在") },
        { "GT1003", QT_TRANSLATE_NOOP("ErrorCodeTable", "角色名称不能为空") },
        { "GT1004", QT_TRANSLATE_NOOP("ErrorCodeTable", "角色正在使用，无法删除") },
        { "GT1005", QT_TRANSLATE_NOOP("ErrorCodeTable", "角色数量已达上限") },
        { "GT1006", QT_TRANSLATE_NOOP("ErrorCodeTable", "用户授权已存在") },
        { "GT1007", QT_TRANSLATE_NOOP("ErrorCodeTable", "用户授权不存在") },
        { "GT1008", QT_TRANSLATE_NOOP("ErrorCodeTable", "不能授权给自己") },
        { "GT1009", QT_TRANSLATE_NOOP("ErrorCodeTable", "授权设备不存在") },
        { "GT1010", QT_TRANSLATE_NOOP("ErrorCodeTable", "授权已过期") },
        { "GT1011", QT_TRANSLATE_NOOP("ErrorCodeTable", "授权数量已达上限") },
        { "GP1001", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备分组名称已经存在") },
        { "GP1002", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备分组不存在") },
        { "GP1003", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备分组数量已达上限") },
        { "US1001", QT_TRANSLATE_NOOP("ErrorCodeTable", "用户不存在") },
        { "US1002", QT_TRANSLATE_NOOP("ErrorCodeTable", "用户已存在") },
        { "P2P001", QT_TRANSLATE_NOOP("ErrorCodeTable", "P2P鉴权接口，鉴权ID 已过期") },
        { "P2P002", QT_TRANSLATE_NOOP("ErrorCodeTable", "P2P鉴权失败，鉴权ID无效") },
        { "P2P003", QT_TRANSLATE_NOOP("ErrorCodeTable", "没有设备权限") },
        { "AD1001", QT_TRANSLATE_NOOP("ErrorCodeTable", "未绑定综治员") },
        { "LD1001", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备本地无存储介质") },
        { "AP1001", QT_TRANSLATE_NOOP("ErrorCodeTable", "配件不存在") },
        { "AP1002", QT_TRANSLATE_NOOP("ErrorCodeTable", "配件已被绑定") },
        { "FL1001", QT_TRANSLATE_NOOP("ErrorCodeTable", "开发者剩余接入数不足") },
        { "FL1002", QT_TRANSLATE_NOOP("ErrorCodeTable", "开发者带宽不足") },
        { "FL1003", QT_TRANSLATE_NOOP("ErrorCodeTable", "开发者流量不足") },
        { "FL1004", QT_TRANSLATE_NOOP("ErrorCodeTable", "开发者接入数已达上限") },
        { "FL1005", QT_TRANSLATE_NOOP("ErrorCodeTable", "开发者带宽或流量已用尽") },
        { "PF1001", QT_TRANSLATE_NOOP("ErrorCodeTable", "人脸库不存在") },
        { "PF1002", QT_TRANSLATE_NOOP("ErrorCodeTable", "人脸库已存在") },
        { "PF1003", QT_TRANSLATE_NOOP("ErrorCodeTable", "未检测到人脸") },
        { "PF1004", QT_TRANSLATE_NOOP("ErrorCodeTable", "检测到多张人脸") },
        { "PF1005", QT_TRANSLATE_NOOP("ErrorCodeTable", "人脸图片质量不合格") },
        { "PF1006", QT_TRANSLATE_NOOP("ErrorCodeTable", "人脸库数量已达上限") },
        { "PF1007", QT_TRANSLATE_NOOP("ErrorCodeTable", "人脸数量已达上限") },
        { "UR1000", QT_TRANSLATE_NOOP("ErrorCodeTable", "用户未登陆") },
        { "UR1001", QT_TRANSLATE_NOOP("ErrorCodeTable", "用户名或密码错误") },
        { "PH1001", QT_TRANSLATE_NOOP("ErrorCodeTable", "修改手机号频次已达上限") },
        { "ST1011", QT_TRANSLATE_NOOP("ErrorCodeTable", "调用接口次数超过限制，同一个套餐24小时内只能解绑一次") },
        { "ST1012", QT_TRANSLATE_NOOP("ErrorCodeTable", "存储套餐解绑失败") },
        { "400000", QT_TRANSLATE_NOOP("ErrorCodeTable", "非法请求") },
        { "401000", QT_TRANSLATE_NOOP("ErrorCodeTable", "未授权的请求") },
        { "403000", QT_TRANSLATE_NOOP("ErrorCodeTable", "禁止访问") },
        { "404000", QT_TRANSLATE_NOOP("ErrorCodeTable", "请求的资源不存在") },
        { "408000", QT_TRANSLATE_NOOP("ErrorCodeTable", "请求超时，网络异常，导致拉流断开") },
        { "500000", QT_TRANSLATE_NOOP("ErrorCodeTable", "服务器内部错误") },
        { "503000", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备断开链接") },
        { "503006", QT_TRANSLATE_NOOP("ErrorCodeTable", "建立设备链接失败") },
        { "503007", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备不在线") },
        { "503008", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备通道不在线") },
        { "503009", QT_TRANSLATE_NOOP("ErrorCodeTable", "拉流失败，设备无码流") },
        { "504000", QT_TRANSLATE_NOOP("ErrorCodeTable", "网络不通") },
        { "1000000", QT_TRANSLATE_NOOP("ErrorCodeTable", "客户端内部错误，一般代码逻辑错误") },
        { "1000005", QT_TRANSLATE_NOOP("ErrorCodeTable", "客户端密钥和服务端密钥不一致") },
        { "1", QT_TRANSLATE_NOOP("ErrorCodeTable", "操作失败") },
        { "-1000", QT_TRANSLATE_NOOP("ErrorCodeTable", "请求失败") },
        { "Things.0001", QT_TRANSLATE_NOOP("ErrorCodeTable", "用户鉴权失败") },
        { "Things.0003", QT_TRANSLATE_NOOP("ErrorCodeTable", "参数错误") },
        { "Things.0012", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备不存在") },
        { "Things.0022", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备不在线") },
        { "Things.0025", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备响应超时") },
        { "Things.0027", QT_TRANSLATE_NOOP("ErrorCodeTable", "通道不存在") },
        { "Things.0046", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备不支持该功能") },
        { "Things.0047", QT_TRANSLATE_NOOP("ErrorCodeTable", "设备正忙") },
        { "Things.0048", QT_TRANSLATE_NOOP("ErrorCodeTable", "请求过于频繁") },
        { "Things.2000", QT_TRANSLATE_NOOP("ErrorCodeTable", "国标心跳超时") },
        { "Things.2001", QT_TRANSLATE_NOOP("ErrorCodeTable", "国标设备未注册") },
        { "Things.2002", QT_TRANSLATE_NOOP("ErrorCodeTable", "国标设备离线") },
        { "Things.2003", QT_TRANSLATE_NOOP("ErrorCodeTable", "国标通道不存在") },
        { "Things.2004", QT_TRANSLATE_NOOP("ErrorCodeTable", "国标设备邀请失败") },
        { "Things.2005", QT_TRANSLATE_NOOP("ErrorCodeTable", "国标设备请求超时") },
        { "Things.2006", QT_TRANSLATE_NOOP("ErrorCodeTable", "国标设备拒绝请求") },
        { "Things.2007", QT_TRANSLATE_NOOP("ErrorCodeTable", "国标设备媒体流传输失败") },
        { "Things.2008", QT_TRANSLATE_NOOP("ErrorCodeTable", "国标设备目录查询失败") },
        { "Things.2009", QT_TRANSLATE_NOOP("ErrorCodeTable", "国标设备录像查询失败") },
        { "Things.2010", QT_TRANSLATE_NOOP("ErrorCodeTable", "国标设备控制失败") },
        { "Things.2011", QT_TRANSLATE_NOOP("ErrorCodeTable", "国标设备注册认证失败") },
        { "Things.2012", QT_TRANSLATE_NOOP("ErrorCodeTable", "国标平台级联失败") },
        { "Things.9999", QT_TRANSLATE_NOOP("ErrorCodeTable", "其他错误") },
    };
    // Rows go in from top to bottom and an insert replaces an earlier value for the same key, so
    // the order of the list matters for a repeated code. Codes are stored as text even when they
    // look like numbers: "1" and "-1000" are found only in just that form, and a caller holding a
    // number has to format it without padding, as "0001" would miss "1". The map holds its own
    // decoded strings, so it does not depend on the local array after the constructor returns.
    for (const auto &entry : entries)
        m_messages.insert(QString::fromUtf8(entry.first), QString::fromUtf8(entry.second));
}
