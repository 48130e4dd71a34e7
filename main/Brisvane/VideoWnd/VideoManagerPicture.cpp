// The video views' face pictures, colour adjustment and shared notice counter.
#include "VideoWnd/VideoManager.h"

#include "Fluxar/VideoPlay.h"
#include "VideoWnd/PictureDecryption.h"
#include "vbl/DPrintLog.h"

namespace {

// Answers the web side's requests to decode pictures, applies colour settings to the active pane
// and holds one notice counter. Decoding is left to PictureDecryption, which is handed the reply
// counter, these log texts and two callbacks, one that logs and one that sends the answer. Colour
// values go to the pane's player first and then into its record.
const PictureDecryption::LogTexts kDecodePicLog {
    "1:VideoManger DecryptPictrue  Pictrue snapId[%s] diviceId[%s] module[%s]",
    "2:VideoMabger get source facemanger Pictrue",
    "VideoManger DecryptPictrue  failed Pictrue snapId[%s] diviceId[%s] ",
    "3:VideoManger After Decrypt Pictrue",
    "4:VideoManger After Decrypt Pictrue to base64",
    " 5:VideoManger  make string ",
    " 6:VideoManger response pictrue ",
    " 7:VideoManger Delete decryptPicData ",
};

} // namespace

RpcEnvelopeCounter &VideoManager::NoticeCounter()
{
    // Built on the first call and then shared: views that ask for the counter get this one object.
    static RpcEnvelopeCounter counter;
    return counter;
}

int VideoManager::DecodePicture(
    const unsigned char *data, int length, const char *deviceId, unsigned char *output, int &outputLength)
{
    return PictureDecryption::DecodePicture(data, length, deviceId, output, outputLength);
}

void VideoManager::DecodePic(const QJsonObject &params)
{
    PictureDecryption::Answer(
        params, m_reply.Counter(), kDecodePicLog,
        [](const QString &line) { VBL_PROGRESS("%s", line.toUtf8().constData()); },
        [this](const QString &text) { SendToWeb(text); });
}

void VideoManager::OnColorValueChange(int iBrightness, int iContrast, int iSaturation, int iHue)
{
    if (!HasPaneRecord(m_nActiveWnd))
        return;
    PlayWndInfo &info = PaneRecord(m_nActiveWnd);
    // Outside state 3 neither the player nor the record is touched, so a refused change leaves no
    // values in the record.
    if (!info.pVideoPlay || info.pVideoPlay->GetVideoState() != 3)
        return;
    info.pVideoPlay->SetColor(iBrightness, iContrast, iSaturation, iHue);
    info.brightness = iBrightness;
    info.contrast = iContrast;
    info.saturation = iSaturation;
    info.hue = iHue;
}
