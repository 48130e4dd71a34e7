/*
 * Turns plain data into an encrypted file and back, derives the file key and scores passwords.
 * Writing compresses with zlib, encrypts with AES-256-CBC, puts a header in front and replaces the
 * target through a temporary file; reading checks the header, decrypts and inflates. A file whose
 * header is not recognised is handed back as it is, so a caller that must tell the cases apart
 * asks getFileVerImpl first. Blocks returned through outData belong to the caller and carry a zero
 * byte that the returned length does not count.
 */
#include "CipherManager/CipherManagerImpl.h"
#include "BaseApp/BaseCoding.h"
#include "BaseApp/CSecretBytes.h"
#include "BaseApp/Crypto.h"
#include "BaseApp/HalvikLog.h"
#include "BaseApp/OutBuffer.h"
#include "Hash/Hash.h"

#include <openssl/crypto.h>
#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace Tarvex::Halvik;

namespace {

const int kMiB = 1024 * 1024;
// Size of the key factor check in a version 2 header: 15 hexadecimal digits and a terminating
// zero.
const int kKeyFactorCheck = 16;

uint32_t readLe32(const unsigned char *p)
{
    // Assembling the value from bytes makes it independent of the host's byte order: 78 56 34 12
    // gives 0x12345678. The casts come before the shifts so that the top byte is not shifted into
    // the sign of an int.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void writeLe32(unsigned char *p, uint32_t value)
{
    // Low byte first, the exact reverse of readLe32; the two must change together.
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Hands a whole file back as it is: its bytes and a zero byte in a block of the caller's.
int returnPlain(unsigned char *file, int fileLen, unsigned char **outData)
{
    *outData = file;
    // Ownership of the block moves to the caller without a copy. For an empty file the block is
    // null and the length 0.
    return fileLen;
}

bool writeAll(int fd, const unsigned char *data, size_t len)
{
    // write may take only part of the data, so the loop goes on from where it stopped. An
    // interrupted call is repeated, and a return of 0 counts as failure so that the loop cannot
    // spin.
    while (len > 0) {
        const ssize_t n = ::write(fd, data, len);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

std::string folderOf(const std::string &path)
{
    // "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".", so the result can be opened as a
    // directory in each case.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes header and body to a new file beside path, then renames it over path.
int commitFile(
    const char *path, const unsigned char *header, size_t headerLen, const unsigned char *body, size_t bodyLen)
{
    // The temporary file sits in the target's own folder because rename cannot cross file systems.
    // mkstemp replaces the six X characters in place, so it needs this writable copy.
    std::string temporary = std::string(path) + ".XXXXXX";
    const int fd = mkstemp(&temporary[0]);
    if (fd < 0) {
        HALVIK_LOG(kLogError, "open file failed,the errstr:%s.\n", std::strerror(errno));
        return -1;
    }
    // An existing file keeps its permissions; a new one is for its owner only.
    struct stat old;
    if (stat(path, &old) == 0)
        fchmod(fd, old.st_mode & 07777);
    // Until the rename the target is untouched, so a failure only has to remove the temporary
    // file.
    if (!writeAll(fd, header, headerLen) || !writeAll(fd, body, bodyLen)) {
        HALVIK_LOG(kLogError, "write file failed, errorstr:%s\n", std::strerror(errno));
        ::close(fd);
        ::unlink(temporary.c_str());
        return -1;
    }
    // The content must be on disk before the rename, or a crash could leave the new name on an
    // incomplete file. close runs even after a failed fsync so that the descriptor is not leaked.
    const int syncRet = fsync(fd);
    const int closeRet = ::close(fd);
    if (syncRet != 0 || closeRet != 0) {
        HALVIK_LOG(kLogError, "fflush or fsyncRet file failed, the flushRet:%d,fsyncRet:%d.\n", closeRet, syncRet);
        ::unlink(temporary.c_str());
        return -1;
    }
    // The rename replaces the old file in one step: a reader opening path gets either the old
    // content or the complete new one.
    if (::rename(temporary.c_str(), path) != 0) {
        HALVIK_LOG(kLogError, "rename file failed, the errstr:%s.\n", std::strerror(errno));
        ::unlink(temporary.c_str());
        return -1;
    }
    // The new name itself must reach the disk too.
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    // Done as far as possible: the target has already been replaced, so a folder that cannot be
    // opened does not turn the result into a failure.
    if (dir >= 0) {
        fsync(dir);
        ::close(dir);
    }
    return 0;
}

// Character classes of the password score.
struct PasswordParts
{
    // Counted in bytes. Each accepted byte adds to this and to exactly one of the four classes
    // below, so it equals their sum.
    int length = 0;
    int digits = 0;
    int upper = 0;
    int lower = 0;
    int symbols = 0;
};

// Adds points for length, letters, digits and symbols, then at most one bonus for the mix.
// "Abc123!x" gets 25 for eight characters, 20 for both letter cases, 20 for three digits, 10 for
// one symbol and a bonus of 5, together 80. The highest possible score is 95.
int scoreOf(const PasswordParts &p)
{
    int score = p.length <= 4 ? 5 : p.length <= 7 ? 10 : 25;
    const bool letters = p.upper > 0 || p.lower > 0;
    score += !letters ? 0 : (p.upper > 0 && p.lower > 0) ? 20 : 10;
    score += p.digits == 0 ? 0 : p.digits == 1 ? 10 : 20;
    score += p.symbols == 0 ? 0 : p.symbols == 1 ? 10 : 25;
    // The richest mix is tested first, since a password that meets it also meets the weaker
    // conditions below: "abc1" only reaches the last one and gets 2.
    if (p.upper > 0 && p.lower > 0 && p.digits > 0 && p.symbols > 0)
        score += 5;
    else if (letters && p.digits > 0 && p.symbols > 0)
        score += 3;
    else if (letters && p.digits > 0)
        score += 2;
    return score;
}

} // namespace

extern "C" {

int Halvik_NextInflateSize(int size)
{
    // Doubles up to 8 MiB and then adds 1 MiB at a time, so large results do not overshoot by
    // much: 1, 2, 4, 8, 9, 10 MiB.
    if (size < 8 * kMiB)
        return size * 2;
    return size + kMiB;
}

int Halvik_ReadSrcFile(const char *path, unsigned char **outData)
{
    if (!path || !path[0] || !outData) {
        HALVIK_LOG(kLogError, "param invalid, path:%p, outData:%p\n", static_cast<const void *>(path),
            static_cast<void *>(outData));
        return -1;
    }
    FILE *file = std::fopen(path, "rb");
    if (!file) {
        HALVIK_LOG(kLogError, "open file failed, the errstr:%s.\n", std::strerror(errno));
        return -1;
    }
    struct stat info;
    // Asks the open file rather than the path, so size and type belong to what is read below.
    // Directories and devices are refused, and a size below INT_MAX lets size + 1 still fit in an
    // int.
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size >= INT_MAX) {
        HALVIK_LOG(kLogError, "file size invalid, the errstr:%s.\n", std::strerror(errno));
        std::fclose(file);
        return -1;
    }
    const size_t size = static_cast<size_t>(info.st_size);
    // An empty file is a success with a null block, so callers must not take null for an error
    // here.
    if (size == 0) {
        std::fclose(file);
        *outData = nullptr;
        return 0;
    }
    unsigned char *buffer = static_cast<unsigned char *>(std::malloc(size + 1));
    if (!buffer) {
        HALVIK_LOG(kLogSevere, "malloc failed. size:%d\n", static_cast<int>(size + 1));
        std::fclose(file);
        return -1;
    }
    const size_t read = std::fread(buffer, 1, size, file);
    std::fclose(file);
    // A file that shrank after fstat gives a short read, which is treated as failure instead of
    // returning partial content.
    if (read != size) {
        HALVIK_LOG(kLogError, "read file failed, the errstr:%s.\n", std::strerror(errno));
        std::free(buffer);
        return -1;
    }
    buffer[size] = 0;
    *outData = buffer;
    return static_cast<int>(size);
}

// Inflates a zlib stream whose plain size is not known in advance: the working buffer grows until
// the stream ends, then the result moves to a block of the exact size. On failure outData is not
// written.
int Halvik_UncompressImpl(const unsigned char *data, int dataLen, unsigned char **outData)
{
    if (!data || dataLen <= 0 || !outData) {
        HALVIK_LOG(kLogError, "param invalid, data:%p, dataLen:%d, outData:%p\n", static_cast<const void *>(data),
            dataLen, static_cast<void *>(outData));
        return -1;
    }
    z_stream stream;
    // Null allocator fields make zlib use its default allocation functions, and inflateInit reads
    // them, so they must be cleared first.
    std::memset(&stream, 0, sizeof stream);
    int ret = inflateInit(&stream);
    if (ret != Z_OK) {
        HALVIK_LOG(kLogError, "uncompress failed ret:%d\n", ret);
        return -1;
    }
    stream.next_in = const_cast<unsigned char *>(data);
    stream.avail_in = static_cast<uInt>(dataLen);
    int capacity = kMiB;
    unsigned char *buffer = static_cast<unsigned char *>(std::malloc(static_cast<size_t>(capacity)));
    size_t produced = 0;
    while (buffer) {
        // Set again on each pass because realloc may have moved the buffer; output continues
        // behind the bytes already produced.
        stream.next_out = buffer + produced;
        stream.avail_out = static_cast<uInt>(static_cast<size_t>(capacity) - produced);
        // With Z_FINISH a full output buffer is reported as Z_BUF_ERROR, and inflate can continue
        // once it gets more room.
        ret = inflate(&stream, Z_FINISH);
        produced = static_cast<size_t>(capacity) - stream.avail_out;
        if (ret == Z_STREAM_END)
            break;
        // Only a full buffer is a reason to grow; anything else is a damaged or cut stream.
        if ((ret != Z_BUF_ERROR && ret != Z_OK) || stream.avail_out != 0) {
            HALVIK_LOG(kLogError, "uncompress failed ret:%d\n", ret == Z_OK ? Z_DATA_ERROR : ret);
            break;
        }
        // Tested before growing, so a stream that fills the largest permitted buffer without
        // ending is given up.
        if (capacity >= HALVIK_FILE_MAX_PLAIN) {
            HALVIK_LOG(kLogError, "uncompress failed, the plain data exceeds %d bytes\n", HALVIK_FILE_MAX_PLAIN);
            break;
        }
        capacity = Halvik_NextInflateSize(capacity);
        if (capacity > HALVIK_FILE_MAX_PLAIN)
            capacity = HALVIK_FILE_MAX_PLAIN;
        // Blocks this large are mapped pages: growing them moves the pages, no copy stays behind.
        unsigned char *grown = static_cast<unsigned char *>(std::realloc(buffer, static_cast<size_t>(capacity)));
        // A failed realloc leaves the old block allocated, so it is wiped and freed here; the null
        // then stored in buffer ends the loop.
        if (!grown)
            wipeAndFree(buffer, produced);
        buffer = grown;
    }
    inflateEnd(&stream);
    if (!buffer) {
        HALVIK_LOG(kLogSevere, "malloc failed. size:%d\n", capacity);
        return -1;
    }
    // ret still holds the result of the last inflate call, so both a damaged stream and one over
    // the size limit arrive here.
    if (ret != Z_STREAM_END) {
        wipeAndFree(buffer, produced);
        return -1;
    }
    // Shrink to the plain data and its terminating zero.
    unsigned char *result = static_cast<unsigned char *>(std::malloc(produced + 1));
    // The extra byte means that even an empty stream yields a real block, so null can only mean
    // that the allocation failed.
    if (result) {
        std::memcpy(result, buffer, produced);
        result[produced] = 0;
    }
    wipeAndFree(buffer, produced);
    if (!result) {
        HALVIK_LOG(kLogSevere, "malloc failed. size:%d\n", static_cast<int>(produced + 1));
        return -1;
    }
    *outData = result;
    return static_cast<int>(produced);
}

// Reduces the key factor to the first 15 hexadecimal digits of its SHA-256 hash. Writer and reader
// both use this function, so any change to it makes the check in existing version 2 headers fail.
int makeKeyfactStr(const char *keyFactor, char *out, int outLen)
{
    if (!keyFactor || !out || outLen < kKeyFactorCheck) {
        HALVIK_LOG(kLogError, "param invalid, keyFactor:%p, out:%p, outLen:%d\n", static_cast<const void *>(keyFactor),
            static_cast<void *>(out), outLen);
        return -1;
    }
    unsigned char digest[32];
    if (Halvik_HASH(HALVIK_HASH_SHA256, reinterpret_cast<const unsigned char *>(keyFactor),
            static_cast<unsigned int>(std::strlen(keyFactor)), sizeof digest, digest)
        < 0)
        return -1;
    char hex[64];
    Halvik_BytesToHex(digest, sizeof digest, 1, hex);
    // hex is filled to its last byte and has no room for a terminating zero, so the digits are
    // copied by length and the zero is added separately.
    std::memcpy(out, hex, kKeyFactorCheck - 1);
    out[kKeyFactorCheck - 1] = '\0';
    return 0;
}

// Ignores its arguments and succeeds; the parts themselves are kept by CCipherManager.
int configImpl(const char *const *, int)
{
    HALVIK_LOG(kLogProgress, "enter derive configInner\n");
    return 0;
}

// Derives the file key: each byte of the fixed part is XORed with its position counted from 1, the
// result is hashed with MD5, and the hexadecimal text of the hash is the key. Existing files can
// be read only as long as each step stays the same.
int Halvik_GetV1KeyImpl(const char *keyFixPart, unsigned char **outData)
{
    if (!keyFixPart || !keyFixPart[0] || !outData) {
        HALVIK_LOG(kLogError, "param invalid, keyFixPart:%p, outData:%p\n", static_cast<const void *>(keyFixPart),
            static_cast<void *>(outData));
        return -1;
    }
    const size_t len = std::strlen(keyFixPart);
    CSecretBytes mixed(reinterpret_cast<const unsigned char *>(keyFixPart), len);
    // "AB" becomes 0x41 ^ 1 = 0x40 and 0x42 ^ 2 = 0x40. The counter is cut to one byte, so it is 0
    // at the 256th character and then starts over.
    for (size_t i = 0; i < len; ++i)
        mixed[i] = static_cast<unsigned char>(mixed[i] ^ static_cast<unsigned char>(i + 1));
    unsigned char digest[16];
    if (Halvik_HASH(HALVIK_HASH_MD5, mixed.data(), static_cast<unsigned int>(len), sizeof digest, digest) < 0)
        return -1;
    unsigned char *key = static_cast<unsigned char *>(std::calloc(1, HALVIK_FILE_KEY_LEN + 1));
    if (!key) {
        HALVIK_LOG(kLogSevere, "malloc failed. size:%d\n", HALVIK_FILE_KEY_LEN + 1);
        return -1;
    }
    // The key is the text, not the raw hash: 16 bytes become 32 characters, and the cleared block
    // leaves a zero behind them.
    Halvik_BytesToHex(digest, sizeof digest, 0, reinterpret_cast<char *>(key));
    OPENSSL_cleanse(digest, sizeof digest);
    *outData = key;
    return HALVIK_FILE_KEY_LEN;
}

int getEncryptKeyImpl(const char *keyFixPart, int version, unsigned char **outData)
{
    if (!keyFixPart || !keyFixPart[0] || !outData) {
        HALVIK_LOG(kLogError, "param invalid, keyFixPart:%p, outData:%p\n", static_cast<const void *>(keyFixPart),
            static_cast<void *>(outData));
        return -1;
    }
    // Both versions share one derivation, so a file written as 0 opens with the key for 1.
    if (version == 0 || version == 1)
        return Halvik_GetV1KeyImpl(keyFixPart, outData);
    if (version == 2) {
        HALVIK_LOG(kLogProgress, "tee is not support\n");
        return -1;
    }
    HALVIK_LOG(kLogError, "invalid, version:%d\n", version);
    return -1;
}

// Tells the file's version from its header: 1, 2, or -1 for content that is empty, too short or
// unknown. Those three cases still return 0; -1 is returned only for a null version pointer or a
// file that cannot be read.
int getFileVerImpl(const char *path, int *version)
{
    if (!version) {
        HALVIK_LOG(kLogError, "param invalid, version:%p\n", static_cast<void *>(version));
        return -1;
    }
    unsigned char *file = nullptr;
    const int len = Halvik_ReadSrcFile(path, &file);
    if (len < 0) {
        HALVIK_LOG(kLogError, "readFileInner failed.\n");
        return -1;
    }
    *version = -1;
    if (len == 0) {
        HALVIK_LOG(kLogProgress, "empty file\n");
        return 0;
    }
    if (len < HALVIK_FILE_V1_HEADER) {
        HALVIK_LOG(kLogError, "file len too small, cur:%d, need:%d\n", len, HALVIK_FILE_V1_HEADER);
        std::free(file);
        return 0;
    }
    const uint32_t high = readLe32(file), low = readLe32(file + 4);
    const int format = file[8];
    // Tested before the length check for version 2, so a version 1 file shorter than a version 2
    // header is still recognised.
    if (high == HALVIK_FILE_HIGH_MAGIC && low == HALVIK_FILE_V1_LOW_MAGIC && format == HALVIK_FILE_FORMAT) {
        *version = 1;
    } else if (len < HALVIK_FILE_V2_HEADER) {
        HALVIK_LOG(kLogError, "file len too small, cur:%d, need:%d\n", len, HALVIK_FILE_V2_HEADER);
    } else if (high == HALVIK_FILE_HIGH_MAGIC && low == HALVIK_FILE_V2_LOW_MAGIC && format == HALVIK_FILE_FORMAT) {
        *version = 2;
    } else {
        HALVIK_LOG(kLogError, "head info unknown, HM:0x%08X, LM:0x%08X, version:%d\n", high, low, format);
    }
    std::free(file);
    return 0;
}

int Halvik_WriteFileImpl(const char *path, const unsigned char *key, int keyLen, const unsigned char *data, int dataLen,
    int version, const char *keyFactor)
{
    // Only version 2 stores a check of the key factor, so only there is a null factor refused.
    if (version < 0 || version > 2 || (version == 2 && !keyFactor)) {
        HALVIK_LOG(
            kLogError, "version invalid, version:%d, pKeyFactor:%p\n", version, static_cast<const void *>(keyFactor));
        return -1;
    }
    if (!path || !path[0] || !key || !data || keyLen != HALVIK_FILE_KEY_LEN || dataLen <= 0) {
        HALVIK_LOG(kLogError, "param invalid. path:%p, path[0]:%x, decryptKey:%p, data:%p, keyLen:%d, dataLen:%d\n",
            static_cast<const void *>(path), path ? static_cast<unsigned char>(path[0]) : 0u,
            static_cast<const void *>(key), static_cast<const void *>(data), keyLen, dataLen);
        return -1;
    }
    // compressBound gives the worst case, so compress2 cannot run out of room even on data that
    // does not shrink. compressedLen goes in as the capacity and comes back as the real size.
    uLongf compressedLen = compressBound(static_cast<uLong>(dataLen));
    CSecretBytes compressed(compressedLen);
    const int ret
        = compress2(compressed.data(), &compressedLen, data, static_cast<uLong>(dataLen), Z_DEFAULT_COMPRESSION);
    if (ret != Z_OK) {
        HALVIK_LOG(kLogError, "compress failed error code:%d.\n", ret);
        return -1;
    }
    // PKCS#7 adds 1 to 16 bytes: 100 compressed bytes become 112, and so do 96.
    CSecretBytes body(compressedLen + 16);
    unsigned char iv[16] = { 0 };
    const int bodyLen = Halvik_AesCBCEncode(key, 256, compressed.data(), static_cast<unsigned int>(compressedLen), iv,
        16, HALVIK_AES_PADDING_PKCS7, body.data(), static_cast<unsigned int>(body.size()));
    if (bodyLen <= 0) {
        HALVIK_LOG(kLogError, "encode failed!\n");
        return -1;
    }
    // Cleared first, so header bytes that are not set below go into the file as zeros.
    unsigned char header[HALVIK_FILE_V2_HEADER] = { 0 };
    writeLe32(header, HALVIK_FILE_HIGH_MAGIC);
    writeLe32(header + 4, version == 2 ? HALVIK_FILE_V2_LOW_MAGIC : HALVIK_FILE_V1_LOW_MAGIC);
    // Offset 8 follows the two 4-byte magic words; the readers look for the format byte at the
    // same place.
    header[8] = HALVIK_FILE_FORMAT;
    size_t headerLen = HALVIK_FILE_V1_HEADER;
    if (version == 2) {
        // The check text directly follows the part that both versions have in common, which is
        // where Halvik_ReadFileImpl compares it.
        if (makeKeyfactStr(keyFactor, reinterpret_cast<char *>(header + HALVIK_FILE_V1_HEADER), kKeyFactorCheck) != 0) {
            HALVIK_LOG(kLogError, "make keyfact str failed\n");
            return -1;
        }
        headerLen = HALVIK_FILE_V2_HEADER;
    }
    return commitFile(path, header, headerLen, body.data(), static_cast<size_t>(bodyLen));
}

// Reads a file and, if it carries a known header, decrypts and inflates it. Without a key, or with
// a file that is too short or not recognised, the raw content is returned as a success. A known
// header that does not match the requested version, or a failed decryption, gives -1.
int Halvik_ReadFileImpl(
    const char *path, const unsigned char *key, int keyLen, int version, const char *keyFactor, unsigned char **outData)
{
    if (version < 0 || version > 2) {
        HALVIK_LOG(kLogError, "version invalid, version:%d\n", version);
        return -1;
    }
    if (!path || !path[0] || !outData) {
        HALVIK_LOG(kLogError, "param invaild, pPath:%p, pPath[0]:%x, ppOutData:%p\n", static_cast<const void *>(path),
            path ? static_cast<unsigned char>(path[0]) : 0u, static_cast<void *>(outData));
        return -1;
    }
    unsigned char *file = nullptr;
    const int fileLen = Halvik_ReadSrcFile(path, &file);
    if (fileLen < 0) {
        HALVIK_LOG(kLogError, "readFileInner failed.\n");
        return -1;
    }
    // This is how readFile fetches plain files: it passes a null key, and the header is not looked
    // at.
    if (!key || keyLen == 0) {
        HALVIK_LOG(kLogError, "key invalid, return plain filedata, fileLen:%d\n", fileLen);
        return returnPlain(file, fileLen, outData);
    }
    const bool expectTee = version == 2;
    const int headerLen = expectTee ? HALVIK_FILE_V2_HEADER : HALVIK_FILE_V1_HEADER;
    if (fileLen < headerLen) {
        HALVIK_LOG(kLogError, "file head not big enough, fileLen:%d\n", fileLen);
        return returnPlain(file, fileLen, outData);
    }
    const uint32_t high = readLe32(file), low = readLe32(file + 4);
    // Either low magic marks the file as a container, whatever version was asked for; only content
    // with neither counts as plain.
    if (high != HALVIK_FILE_HIGH_MAGIC || (low != HALVIK_FILE_V1_LOW_MAGIC && low != HALVIK_FILE_V2_LOW_MAGIC)) {
        HALVIK_LOG(kLogError, "head info can't be recognized, HM:0x%08X, LM:0x%08X\n", high, low);
        return returnPlain(file, fileLen, outData);
    }
    const uint32_t expectedLow = expectTee ? HALVIK_FILE_V2_LOW_MAGIC : HALVIK_FILE_V1_LOW_MAGIC;
    // The file is a container here, so a mismatch must be an error: returning it as plain would
    // pass ciphertext off as data. A version 2 file read as version 1 stops at this point.
    if (file[8] != HALVIK_FILE_FORMAT || low != expectedLow) {
        HALVIK_LOG(kLogError, "verify fail, version:0x%02X, lowMagic:0x%08X, isTeeKey:%s\n", file[8], low,
            expectTee ? "true" : "false");
        std::free(file);
        return -1;
    }
    // Compared before decrypting, so a wrong key factor is reported as such. A null factor skips
    // the comparison.
    if (expectTee && keyFactor) {
        char check[kKeyFactorCheck];
        if (makeKeyfactStr(keyFactor, check, sizeof check) != 0
            || std::memcmp(check, file + HALVIK_FILE_V1_HEADER, kKeyFactorCheck) != 0) {
            HALVIK_LOG(kLogError, "key factor cmp fail\n");
            std::free(file);
            return -1;
        }
    }
    const int bodyLen = fileLen - headerLen;
    CSecretBytes compressed(static_cast<size_t>(bodyLen) + 16);
    // Must match the IV in Halvik_WriteFileImpl; a different one would spoil the first 16 bytes of
    // the compressed data, where the zlib header is.
    unsigned char iv[16] = { 0 };
    const int compressedLen = Halvik_AesCBCDecode(key, keyLen * 8, file + headerLen, static_cast<unsigned int>(bodyLen),
        iv, 16, HALVIK_AES_PADDING_PKCS7, compressed.data(), static_cast<unsigned int>(compressed.size()));
    std::free(file);
    // A wrong key usually shows up here as bad padding; if the padding happens to fit, the
    // inflation below rejects the data.
    if (compressedLen <= 0) {
        HALVIK_LOG(kLogError, "decode failed\n");
        return -1;
    }
    return Halvik_UncompressImpl(compressed.data(), compressedLen, outData);
}

int Halvik_ScorePasswordImpl(const char *password)
{
    if (!password || !password[0]) {
        HALVIK_LOG(kLogError, "the password is null.\n");
        return 0;
    }
    PasswordParts parts;
    for (const char *p = password; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // Accepts 0x21 to 0x7E, so a space, a control character or any byte of a non-ASCII letter
        // rejects the whole password with 0.
        if (c <= 0x20 || c >= 0x7F) {
            HALVIK_LOG(kLogError, "the input passwd include invisible flag.\n");
            return 0;
        }
        // strchr would also match a zero byte, but the loop has ended before one could get here.
        if (std::strchr("\"&':;", c)) {
            HALVIK_LOG(kLogError, "the input password include flag is unavaliable.\n");
            return 0;
        }
        ++parts.length;
        if (c >= '0' && c <= '9')
            ++parts.digits;
        else if (c >= 'A' && c <= 'Z')
            ++parts.upper;
        else if (c >= 'a' && c <= 'z')
            ++parts.lower;
        else
            ++parts.symbols;
    }
    // An accepted password never scores 0: a single character already gets 5 for its length and 10
    // for its class.
    return scoreOf(parts);
}

} // extern "C"
