#pragma once

#include "Browser/RpcEnvelope.h"

#include <QJsonObject>
#include <QString>

#include <functional>

// The face pictures the pages hand to the client encrypted with their device's id: decrypted
// by the consumer-cloud SDK and sent back as a "PicDecoded" notice. The video views answer the
// main page this way, the face-comparison view its dialogs' pages; they differ only in their log
// texts, their reply counter and the page they answer.
namespace PictureDecryption {

// The largest picture the client takes back from the SDK.
constexpr int kMaxPictureBytes = 5242880;

// The log lines of one answering unit, in the order they are written; "%s" stands for the
// values named beside a text.
struct LogTexts
{
    const char *received; // snapId, diviceId, module
    const char *source;
    const char *failed; // snapId, diviceId
    const char *decrypted;
    const char *encoded;
    const char *made;
    const char *responded;
    const char *released;
};

// Decrypts 'length' bytes with the device id as key into 'output' (kMaxPictureBytes large);
// 'outputLength' receives the picture's length. 1 (and length 0) without data, else the SDK's
// result (0 success) and the length it reports, which a reader must not trust beyond the buffer.
int DecodePicture(
    const unsigned char *data, int length, const char *deviceId, unsigned char *output, int &outputLength);

// Serves one "DecodePic" call's params: decrypts "picData" with "diviceId", builds the
// "PicDecoded" text with the counter's next id and hands it to 'send'. The picture is empty when
// "picData" is no valid Base64 or the decryption fails. 'log' writes each line of 'texts'; the
// device id appears in them masked, since it is the picture's key.
void Answer(const QJsonObject &params, RpcEnvelopeCounter &counter, const LogTexts &texts,
    const std::function<void(const QString &line)> &log, const std::function<void(const QString &text)> &send);

} // namespace PictureDecryption
