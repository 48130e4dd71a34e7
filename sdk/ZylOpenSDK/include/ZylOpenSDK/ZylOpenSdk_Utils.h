#pragma once

// Utilities of the consumer-cloud SDK.

// Results of the utilities: 0 success, a negative ZylOpenSdk_Result otherwise.
enum ZylOpenSdk_Result
{
    ZYL_OK = 0,
    ZYL_ERR_PARAM = -1, // a null pointer or a negative length
    ZYL_ERR_FORMAT = -2, // the data is no encrypted picture
    ZYL_ERR_BUFFER = -3, // the output buffer is too small; the length needed is reported
    ZYL_ERR_KEY = -4, // the picture was not encrypted with this key
};

class ZylOpenSdk_Utils
{
public:
    // Decrypts a picture that a device encrypted with its key (the device id). outputLength
    // gives the size of the output buffer and receives the length of the picture. With a wrong
    // key the bytes written are not the picture, and the length is reported all the same; with
    // a buffer too small nothing is written and the length needed is reported.
    static int DecryptPic(
        const unsigned char *data, int length, const char *key, unsigned char *output, int *outputLength);
};
