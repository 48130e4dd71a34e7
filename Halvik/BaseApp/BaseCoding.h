#pragma once

// Text encodings of binary data: Base64 (RFC 4648 alphabet, "=" padding) and the base string
// (two upper-case hexadecimal digits per byte).

#ifdef __cplusplus
extern "C" {
#endif

// Buffer size for encoding len bytes, the terminating zero included.
int Halvik_Base64EncodeSize(int len);
// Characters written plus one (the terminating zero counts); -1 for missing arguments.
int Halvik_Base64Encode(char *out, const unsigned char *data, int len);
// Buffer size for decoding text, one byte for the terminating zero included.
int Halvik_Base64DecodeSize(const char *text);
// Bytes decoded from the leading Base64 characters of text; a zero byte follows them in out.
int Halvik_Base64Decode(unsigned char *out, const char *text);

// 2 * len characters, upper case when upper is 1, else lower case; no terminator.
int Halvik_BytesToHex(const unsigned char *data, int len, int upper, char *out);
// 2 * len; *outData receives the zero-terminated upper-case text.
int Halvik_BaseStringEncode(const unsigned char *from, unsigned int len, char **outData);
// len / 2 bytes into *outData; any non-hexadecimal character counts as 0, an odd last character
// is ignored. -1 for a text shorter than two characters.
int Halvik_BaseStringDecode(const char *from, unsigned char **outData);

#ifdef __cplusplus
}
#endif
