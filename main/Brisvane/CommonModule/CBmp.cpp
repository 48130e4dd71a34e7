#include "CBmp.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define CBMP_SSE2 1
#endif

int CBmp::s_gridWidth = 0;
int CBmp::s_gridHeight = 0;

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kHeadersSize = kFileHeaderSize + kInfoHeaderSize;
constexpr int kGreyPaletteSize = 1024;
// Far beyond any camera snapshot; keeps every size computation inside 64 bits and refuses a
// header that would make us allocate gigabytes for a file of a few bytes.
constexpr int kMaxDimension = 16384;

constexpr int kMedianRadius = 7;
constexpr int kMedianSide = 2 * kMedianRadius + 1;
constexpr int kMedianRank = kMedianSide * kMedianSide / 2 + 1; // the 113th smallest of 225

// Colours at or below this on every channel count as "no heat" and leave the picture untouched.
constexpr int kNoHeatLevel = 5;

// The renderer's results are fixed to the byte, so every single-precision product is rounded on its
// own before it is added: a fused multiply-add (which compilers form freely on CPUs that have one)
// skips that rounding and shifts pixels by one. Two floats multiply exactly in double precision, so
// rounding the double product once gives the single-precision product, and the conversion stands
// between the multiplication and the addition.
float Product(float a, float b)
{
    volatile double exact = static_cast<double>(a) * static_cast<double>(b);
    return static_cast<float>(exact);
}

bool IsSupportedBits(int bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// Grey value to the colour-map pixel (B, G, R, 255): black for the coolest values, then blue, cyan,
// green, yellow and red.
const std::array<std::array<unsigned char, 4>, 256> &Palette()
{
    static const auto palette = [] {
        std::array<std::array<unsigned char, 4>, 256> p {};
        for (int i = 0; i < 256; ++i) {
            int r = 0, g = 0, b = 0;
            if (i <= 5) {
            } else if (i <= 51) {
                g = 5 * i;
                b = 255;
            } else if (i <= 102) {
                g = 255;
                b = 255 - 5 * (i - 51);
            } else if (i <= 153) {
                r = 5 * (i - 102);
                g = 255;
            } else if (i <= 204) {
                r = 255;
                g = static_cast<int>(255 - ((i - 153) * 128.0 / 51 + 0.5));
            } else {
                r = 255;
                g = static_cast<int>(127 - ((i - 204) * 127.0 / 51 + 0.5));
            }
            p[i] = { static_cast<unsigned char>(b), static_cast<unsigned char>(g), static_cast<unsigned char>(r), 255 };
        }
        return p;
    }();
    return palette;
}

// Spreads the grid's values over 0..255; a grid of one value has no contrast and becomes all 0.
void Stretch(unsigned char *grid, size_t count)
{
    std::array<bool, 256> present {};
    for (size_t i = 0; i < count; ++i)
        present[grid[i]] = true;
    int min = 0;
    while (!present[min])
        ++min;
    int max = 255;
    while (!present[max])
        --max;
    if (min == max) {
        std::memset(grid, 0, count);
        return;
    }
    const float k = static_cast<float>(255.0 / (max - min));
    std::array<unsigned char, 256> table;
    for (int v = 0; v < 256; ++v)
        table[v] = static_cast<unsigned char>(static_cast<int>(Product(v, k) + (255 - Product(max, k))));
    for (size_t i = 0; i < count; ++i)
        grid[i] = table[grid[i]];
}

// Where each output column (or row) of the resize takes its value from: the lower of the two
// neighbouring input columns and the upper one's weight in 1024ths. Outputs whose lower neighbour
// is the last input column have no upper neighbour and stay 0 (index -1).
struct Tap
{
    int index;
    int weight;
};

void ComputeTaps(int in, int out, std::vector<Tap> &taps)
{
    const float scale = static_cast<float>(static_cast<double>(in) / out);
    taps.resize(static_cast<size_t>(out));
    for (int x = 0; x < out; ++x) {
        const int s = static_cast<int>(x * scale);
        taps[x] = s > in - 2 ? Tap { -1, 0 } : Tap { s, static_cast<int>(Product(x * 1024, scale) - s * 1024) };
    }
}

// Linear interpolation along the rows: rows of inW grey bytes become rows of outW.
void ResizeColumns(
    const unsigned char *in, int inW, unsigned char *out, int outW, int rows, const std::vector<Tap> &taps)
{
    for (int r = 0; r < rows; ++r) {
        const unsigned char *src = in + static_cast<size_t>(r) * inW;
        unsigned char *dst = out + static_cast<size_t>(r) * outW;
        for (int x = 0; x < outW; ++x) {
            const Tap tap = taps[x];
            dst[x] = tap.index < 0 ? 0
                                   : static_cast<unsigned char>(
                                       (src[tap.index] * (1024 - tap.weight) + src[tap.index + 1] * tap.weight) >> 10);
        }
    }
}

// The same along the columns: rows of width bytes, one output row from two input rows.
void ResizeRows(const unsigned char *in, unsigned char *out, int outH, int width, const std::vector<Tap> &taps)
{
    const size_t rowBytes = static_cast<size_t>(width);
    for (int y = 0; y < outH; ++y) {
        unsigned char *dst = out + y * rowBytes;
        const Tap tap = taps[y];
        if (tap.index < 0) {
            std::memset(dst, 0, rowBytes);
            continue;
        }
        const unsigned char *low = in + tap.index * rowBytes;
        const unsigned char *high = low + rowBytes;
        const int f = tap.weight;
        for (size_t i = 0; i < rowBytes; ++i)
            dst[i] = static_cast<unsigned char>((low[i] * (1024 - f) + high[i] * f) >> 10);
    }
}

// The median filter works on pieces of 15 neighbouring bytes of one row ("segments"); each is read
// as 16 bytes, the last of which is ignored, so the plane carries kPlanePadding readable bytes
// past its end.
constexpr size_t kPlanePadding = 16;

struct SegmentCount
{
    int notAbove; // values <= m
    int equal; // values == m
};

#ifdef CBMP_SSE2
// Lanes 0..14 of a segment; lane 15 belongs to the next segment.
inline __m128i SegmentLanes(int weight)
{
    return _mm_setr_epi8(char(weight), char(weight), char(weight), char(weight), char(weight), char(weight),
        char(weight), char(weight), char(weight), char(weight), char(weight), char(weight), char(weight), char(weight),
        char(weight), 0);
}

inline __m128i LoadSegment(const unsigned char *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); }

inline int SumBytes(__m128i v)
{
    const __m128i sums = _mm_sad_epu8(v, _mm_setzero_si128());
    return _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
}

using MedianLanes = __m128i;

inline MedianLanes SpreadMedian(int m) { return _mm_set1_epi8(static_cast<char>(m)); }

// How the window's counts change when the leaving segment goes and the entering one comes.
inline SegmentCount CountChange(const unsigned char *entering, const unsigned char *leaving, MedianLanes median)
{
    const __m128i in = LoadSegment(entering);
    const __m128i out = LoadSegment(leaving);
    const __m128i ones = SegmentLanes(1);
    const __m128i sixtyFours = SegmentLanes(64);
    const __m128i inNotAbove = _mm_cmpeq_epi8(_mm_min_epu8(in, median), in);
    const __m128i outNotAbove = _mm_cmpeq_epi8(_mm_min_epu8(out, median), out);
    const __m128i inEqual = _mm_cmpeq_epi8(in, median);
    const __m128i outEqual = _mm_cmpeq_epi8(out, median);
    // Per lane 65 + (out <= m) - (in <= m) + 64 * ((out == m) - (in == m)), which stays in 0..130;
    // summed over the 16 lanes (the unused one stays 65) the two parts cannot run into each other.
    __m128i lanes = _mm_set1_epi8(65);
    lanes = _mm_add_epi8(lanes, _mm_and_si128(outNotAbove, ones));
    lanes = _mm_sub_epi8(lanes, _mm_and_si128(inNotAbove, ones));
    lanes = _mm_add_epi8(lanes, _mm_and_si128(outEqual, sixtyFours));
    lanes = _mm_sub_epi8(lanes, _mm_and_si128(inEqual, sixtyFours));
    const int total = SumBytes(lanes);
    return { 16 - (total & 63), 16 - (total >> 6) };
}

// Over the 15 segments of a window (top row first, rows width apart).
inline int CountEqual(const unsigned char *top, size_t width, int m)
{
    const __m128i median = _mm_set1_epi8(static_cast<char>(m));
    const __m128i lanes = SegmentLanes(1);
    __m128i counts = _mm_setzero_si128();
    for (int dy = 0; dy < kMedianSide; ++dy)
        counts = _mm_add_epi8(counts, _mm_and_si128(_mm_cmpeq_epi8(LoadSegment(top + dy * width), median), lanes));
    return SumBytes(counts);
}

// The sum of 15 neighbouring counts.
inline int SumSegment(const unsigned char *counts)
{
    return SumBytes(_mm_and_si128(LoadSegment(counts), SegmentLanes(-1)));
}

#else
using MedianLanes = int;

inline MedianLanes SpreadMedian(int m) { return m; }

inline SegmentCount CountChange(const unsigned char *entering, const unsigned char *leaving, MedianLanes m)
{
    SegmentCount change { 0, 0 };
    for (int i = 0; i < kMedianSide; ++i) {
        change.notAbove += (entering[i] <= m) - (leaving[i] <= m);
        change.equal += (entering[i] == m) - (leaving[i] == m);
    }
    return change;
}

inline int CountEqual(const unsigned char *top, size_t width, int m)
{
    int count = 0;
    for (int dy = 0; dy < kMedianSide; ++dy)
        for (int i = 0; i < kMedianSide; ++i)
            count += top[dy * width + i] == m;
    return count;
}

inline int SumSegment(const unsigned char *counts)
{
    int sum = 0;
    for (int i = 0; i < kMedianSide; ++i)
        sum += counts[i];
    return sum;
}

#endif

// The window's counts around the median m: values not above m, and values below it.
struct MedianState
{
    int median;
    int notAbove;
    int below;
};

// The median of the window whose top-left pixel is at left, counted from scratch.
MedianState FirstMedian(const unsigned char *left, size_t stride)
{
    std::array<int, 256> histogram {};
    for (int dy = 0; dy < kMedianSide; ++dy)
        for (int dx = 0; dx < kMedianSide; ++dx)
            ++histogram[left[dy * stride + dx]];
    MedianState state { 0, histogram[0], 0 };
    while (state.notAbove < kMedianRank)
        state.notAbove += histogram[++state.median];
    state.below = state.notAbove - histogram[state.median];
    return state;
}

// Moves m to the 113th smallest value of the window from counts that are already right for the
// old m, one value at a time; countOf(v) is how often v occurs in the window.
template <typename CountOf> void MoveMedian(MedianState &state, CountOf countOf)
{
    while (state.notAbove < kMedianRank) {
        ++state.median;
        state.below = state.notAbove;
        state.notAbove += countOf(state.median);
    }
    while (state.below >= kMedianRank) {
        --state.median;
        state.notAbove = state.below;
        state.below -= countOf(state.median);
    }
}

// The window slides down each column. The median m is the one value with fewer than 113 window
// values below it and at least 113 not above it; both counts change by what the entering and the
// leaving row segments hold, and only when the condition breaks does m move on to the next value
// present in the window. The picture is a smooth enlargement of a small grid, so m rarely moves
// far.
void MedianColumn(const unsigned char *plane, unsigned char *out, size_t stride, int height, int x)
{
    const unsigned char *left = plane + (x - kMedianRadius);
    MedianState state = FirstMedian(left, stride);
    MedianLanes medianLanes = SpreadMedian(state.median);
    for (int y = kMedianRadius;; ++y) {
        out[y * stride + x] = static_cast<unsigned char>(state.median);
        if (y + 1 >= height - kMedianRadius)
            break;
        const SegmentCount change
            = CountChange(left + (y + kMedianRadius + 1) * stride, left + (y - kMedianRadius) * stride, medianLanes);
        state.notAbove += change.notAbove;
        state.below += change.notAbove - change.equal;
        if (state.notAbove >= kMedianRank && state.below < kMedianRank)
            continue;
        const unsigned char *top = left + (y + 1 - kMedianRadius) * stride;
        MoveMedian(state, [top, stride](int value) { return CountEqual(top, stride, value); });
        medianLanes = SpreadMedian(state.median);
    }
}

#if defined(__GNUC__)
// Many neighbouring columns slide down together, one column a vector lane: every lane keeps its
// own median and counts (at most 225, so a byte each), and the entering and leaving rows are
// compared with all the lanes' medians at once. A lane whose median has to move looks its
// neighbouring values up in per-column histograms of the window's rows: how often a value occurs
// in a lane's window is then the sum of 15 neighbouring bytes.
// Bit i set for each byte i of word that is all ones.
inline unsigned long long LaneBits(unsigned long long word)
{
    return ((word & 0x8080808080808080ull) * 0x0002040810204081ull) >> 56;
}

template <int N> struct ColumnLanes;
template <> struct ColumnLanes<16>
{
    typedef unsigned char Bytes __attribute__((vector_size(16)));
    typedef unsigned long long Words __attribute__((vector_size(16)));
};
template <> struct ColumnLanes<32>
{
    typedef unsigned char Bytes __attribute__((vector_size(32)));
    typedef unsigned long long Words __attribute__((vector_size(32)));
};
template <> struct ColumnLanes<64>
{
    typedef unsigned char Bytes __attribute__((vector_size(64)));
    typedef unsigned long long Words __attribute__((vector_size(64)));
};

// histograms[v][c]: how many of the window's 15 rows hold v in column c of a block (the block's
// column x0 - 7 + c). A lane's sum reads 16 bytes, so a row has room for one more column.
template <int N> struct ColumnHistograms
{
    static constexpr int kColumns = N + 2 * kMedianRadius;
    alignas(16) unsigned char counts[256][kColumns + 2];

    void Add(const unsigned char *row)
    {
        for (int c = 0; c < kColumns; ++c)
            ++counts[row[c]][c];
    }
    void Remove(const unsigned char *row)
    {
        for (int c = 0; c < kColumns; ++c)
            --counts[row[c]][c];
    }
    // The window moves down a row.
    void Slide(const unsigned char *leaving, const unsigned char *entering)
    {
#pragma GCC unroll 8
        for (int c = 0; c < kColumns; ++c) {
            --counts[leaving[c]][c];
            ++counts[entering[c]][c];
        }
    }
};

// The block reads the columns x0 - 7 .. x0 + N + 6. The histograms come in empty and are left so.
template <int N>
inline __attribute__((always_inline)) void MedianColumnBlock(
    const unsigned char *plane, unsigned char *out, size_t stride, int height, int x0, ColumnHistograms<N> &histograms)
{
    using Bytes = typename ColumnLanes<N>::Bytes;
    using Words = typename ColumnLanes<N>::Words;
    // Loads through a reference: a function returning a 32-byte vector would need AVX in its
    // own right.
    const auto load = [](Bytes &v, const unsigned char *p) { std::memcpy(&v, p, sizeof v); };
    const unsigned char *left = plane + (x0 - kMedianRadius);
    for (int dy = 0; dy < kMedianSide; ++dy)
        histograms.Add(left + dy * stride);

    alignas(N) unsigned char medians[N], notAbove[N], below[N];
    for (int i = 0; i < N; ++i) {
        const MedianState state = FirstMedian(left + i, stride);
        medians[i] = static_cast<unsigned char>(state.median);
        notAbove[i] = static_cast<unsigned char>(state.notAbove);
        below[i] = static_cast<unsigned char>(state.below);
    }
    Bytes median, notAboveLanes, belowLanes;
    load(median, medians);
    load(notAboveLanes, notAbove);
    load(belowLanes, below);
    const Bytes rank = Bytes {} + static_cast<unsigned char>(kMedianRank);
    for (int y = kMedianRadius;; ++y) {
        const bool last = y + 1 >= height - kMedianRadius;
        const unsigned char *entering = left + (y + kMedianRadius + 1) * stride;
        const unsigned char *leaving = left + (y - kMedianRadius) * stride;
        // The histograms move on first: the lanes a row's moves wrote byte by byte are then long
        // stored when they are read back as vectors.
        if (!last)
            histograms.Slide(leaving, entering);
        std::memcpy(out + y * stride + x0, &median, sizeof median);
        if (last)
            break;
        // A true comparison is all ones, i.e. -1 in a byte.
        for (int dx = 0; dx < kMedianSide; ++dx) {
            Bytes in, gone;
            load(in, entering + dx);
            load(gone, leaving + dx);
            notAboveLanes += (Bytes)(gone <= median) - (Bytes)(in <= median);
            belowLanes += (Bytes)(in >= median) - (Bytes)(gone >= median);
        }
        // One bit a lane, so that the lanes to move are walked in one loop a way: a loop a word
        // would end at an unforeseeable lane several times a row, and a loop over both ways would
        // guess the way at every lane.
        const Words rising = (Words)(notAboveLanes < rank);
        const Words falling = (Words)(belowLanes >= rank);
        unsigned long long up = 0, down = 0;
        for (int w = 0; w < N / 8; ++w) {
            up |= LaneBits(rising[w]) << (8 * w);
            down |= LaneBits(falling[w]) << (8 * w);
        }
        if (!(up | down))
            continue;

        std::memcpy(medians, &median, sizeof median);
        std::memcpy(notAbove, &notAboveLanes, sizeof notAboveLanes);
        std::memcpy(below, &belowLanes, sizeof belowLanes);
        // The counts of a lane's window (its 15 columns) are the sum of 15 neighbouring bytes.
        for (; up; up &= up - 1) {
            const int lane = __builtin_ctzll(up);
            int m = medians[lane], notAboveM = notAbove[lane], belowM;
            do {
                belowM = notAboveM;
                notAboveM += SumSegment(&histograms.counts[++m][lane]);
            } while (notAboveM < kMedianRank);
            medians[lane] = static_cast<unsigned char>(m);
            notAbove[lane] = static_cast<unsigned char>(notAboveM);
            below[lane] = static_cast<unsigned char>(belowM);
        }
        for (; down; down &= down - 1) {
            const int lane = __builtin_ctzll(down);
            int m = medians[lane], belowM = below[lane], notAboveM;
            do {
                notAboveM = belowM;
                belowM -= SumSegment(&histograms.counts[--m][lane]);
            } while (belowM >= kMedianRank);
            medians[lane] = static_cast<unsigned char>(m);
            notAbove[lane] = static_cast<unsigned char>(notAboveM);
            below[lane] = static_cast<unsigned char>(belowM);
        }
        load(median, medians);
        load(notAboveLanes, notAbove);
        load(belowLanes, below);
    }
    for (int dy = 0; dy < kMedianSide; ++dy)
        histograms.Remove(left + (height - kMedianSide + dy) * stride);
}

// Covers the columns 7 .. width - 8 with blocks of N; the last block is moved left to end at the
// last column, so a few columns are worked out twice, to the same values.
template <int N>
inline __attribute__((always_inline)) void MedianColumnBlocks(
    const unsigned char *plane, unsigned char *out, int width, int height)
{
    ColumnHistograms<N> histograms;
    std::memset(histograms.counts, 0, sizeof histograms.counts);
    const int last = width - kMedianRadius - N;
    for (int x0 = kMedianRadius;; x0 += N) {
        MedianColumnBlock<N>(plane, out, static_cast<size_t>(width), height, std::min(x0, last), histograms);
        if (x0 >= last)
            break;
    }
}

void MedianColumnBlocks16(const unsigned char *plane, unsigned char *out, int width, int height)
{
    MedianColumnBlocks<16>(plane, out, width, height);
}

#if defined(__x86_64__) || defined(__i386__)
#define CBMP_AVX2_DISPATCH 1
__attribute__((target("avx2"))) void MedianColumnBlocks32(
    const unsigned char *plane, unsigned char *out, int width, int height)
{
    MedianColumnBlocks<32>(plane, out, width, height);
}

// 64 lanes where the processor has 64-byte vectors: a block reads 78 columns for the 64 it
// writes rather than 46 for 32, and its lanes still fit the one 64-bit mask of lanes to move.
__attribute__((target("avx512f,avx512bw"))) void MedianColumnBlocks64(
    const unsigned char *plane, unsigned char *out, int width, int height)
{
    MedianColumnBlocks<64>(plane, out, width, height);
}

bool HasAvx512()
{
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return has;
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif
#endif

// 15 x 15 median of a grey plane into out: pixels without a full window (the 7-pixel border) keep
// their values.
void MedianFilter(const unsigned char *plane, unsigned char *out, int width, int height)
{
    const size_t rowBytes = static_cast<size_t>(width);
    if (width < kMedianSide || height < kMedianSide) {
        std::memcpy(out, plane, rowBytes * height);
        return;
    }
    // Only the border is copied: the median writes every other pixel.
    const size_t band = rowBytes * kMedianRadius;
    std::memcpy(out, plane, band);
    std::memcpy(out + rowBytes * (height - kMedianRadius), plane + rowBytes * (height - kMedianRadius), band);
    for (int y = kMedianRadius; y < height - kMedianRadius; ++y) {
        const size_t row = rowBytes * y;
        std::memcpy(out + row, plane + row, kMedianRadius);
        std::memcpy(out + row + rowBytes - kMedianRadius, plane + row + rowBytes - kMedianRadius, kMedianRadius);
    }
    const int columns = width - 2 * kMedianRadius;
#if defined(CBMP_AVX2_DISPATCH)
    if (columns >= 64 && HasAvx512())
        return MedianColumnBlocks64(plane, out, width, height);
    if (columns >= 32 && HasAvx2())
        return MedianColumnBlocks32(plane, out, width, height);
#endif
#if defined(__GNUC__)
    if (columns >= 16)
        return MedianColumnBlocks16(plane, out, width, height);
#endif
    for (int x = kMedianRadius; x < width - kMedianRadius; ++x)
        MedianColumn(plane, out, static_cast<size_t>(width), height, x);
}

template <typename T> void Release(std::vector<T> &buffer) { std::vector<T>().swap(buffer); }

} // namespace

CBmp::CBmp(QObject *parent)
    : QObject(parent)
{
}

CBmp::~CBmp() = default;

void CBmp::SetBackgroundPath(const QString &path) { m_backgroundPath = path; }

void CBmp::SetGridSize(int width, int height)
{
    s_gridWidth = width;
    s_gridHeight = height;
}

const unsigned char *CBmp::GetImageData() const { return m_result.empty() ? nullptr : m_result.data(); }

int CBmp::GetWidth() const { return m_width; }

int CBmp::GetHeight() const { return m_height; }

int CBmp::RowStride(int width, int bits) { return ((width * bits / 8) + 3) / 4 * 4; }

QString CBmp::RenderHeatMap(unsigned char *grid)
{
    const int gw = s_gridWidth;
    const int gh = s_gridHeight;
    if (!grid || gw < 1 || gh < 1 || gw > kMaxDimension || gh > kMaxDimension)
        return QString();
    const size_t cells = static_cast<size_t>(gw) * gh;
    Stretch(grid, cells);

    // The grey images hold one byte a pixel: their three channels are always equal. The grid's
    // top row becomes the picture's top row, i.e. the last row of a bottom-up image.
    m_gridPlane.resize(cells);
    for (int j = 0; j < gh; ++j)
        std::memcpy(m_gridPlane.data() + static_cast<size_t>(gh - 1 - j) * gw, grid + static_cast<size_t>(j) * gw,
            static_cast<size_t>(gw));

    if (!LoadBackground()) {
        // Nothing of an earlier render may survive next to the new (or no) picture size.
        Clear();
        return QString();
    }

    // Every buffer keeps its memory from one render to the next: a view re-renders over snapshots
    // of one size, and fresh multi-megabyte buffers a frame cost more than the maths.
    const size_t pixels = static_cast<size_t>(m_width) * m_height;
    std::vector<Tap> columnTaps;
    std::vector<Tap> rowTaps;
    ComputeTaps(gw, m_width, columnTaps);
    ComputeTaps(gh, m_height, rowTaps);
    m_resized.resize(static_cast<size_t>(m_width) * gh);
    ResizeColumns(m_gridPlane.data(), gw, m_resized.data(), m_width, gh, columnTaps);
    m_grey.resize(pixels + kPlanePadding);
    ResizeRows(m_resized.data(), m_grey.data(), m_height, m_width, rowTaps);

    m_filtered.resize(pixels);
    MedianFilter(m_grey.data(), m_filtered.data(), m_width, m_height);

    if (!Blend())
        return QString();
    return m_backgroundPath;
}

bool CBmp::LoadBackground()
{
    if (m_backgroundPath.isEmpty())
        return false;
    int width = 0, height = 0, bits = 0;
    if (!ReadBmp(m_backgroundPath.toLocal8Bit().constData(), m_background, width, height, bits) || bits != 24)
        return false;
    m_width = width;
    m_height = height;
    return true;
}

void CBmp::Clear()
{
    Release(m_background);
    Release(m_gridPlane);
    Release(m_resized);
    Release(m_grey);
    Release(m_filtered);
    Release(m_result);
    m_width = 0;
    m_height = 0;
}

bool CBmp::SetOpacity(float opacity)
{
    if (!std::isnan(opacity))
        m_opacity = std::clamp(opacity, 0.0f, 1.0f);
    return Blend();
}

void CBmp::PrepareBlendTable()
{
    if (!m_blendTable.empty() && m_blendTableOpacity == m_opacity)
        return;
    // Every blended channel is one of 256 x 256 results (grey value by background value): work
    // them out once per opacity, one table a channel. Grey values without heat copy the
    // background, so the blend itself needs no test a pixel.
    const float a = m_opacity;
    const float rest = 1 - a;
    const auto &palette = Palette();
    m_blendTable.resize(3 * 256 * 256);
    for (int channel = 0; channel < 3; ++channel) {
        for (int grey = 0; grey < 256; ++grey) {
            const unsigned char *colour = palette[grey].data();
            const bool heat = colour[0] > kNoHeatLevel || colour[1] > kNoHeatLevel || colour[2] > kNoHeatLevel;
            const float colourPart = Product(colour[channel], rest);
            unsigned char *row = m_blendTable.data() + (channel * 256 + grey) * 256;
            for (int back = 0; back < 256; ++back)
                row[back] = heat ? static_cast<unsigned char>(static_cast<int>(Product(back, a) + colourPart))
                                 : static_cast<unsigned char>(back);
        }
    }
    m_blendTableOpacity = m_opacity;
}

bool CBmp::Blend()
{
    const size_t pixels = static_cast<size_t>(m_width) * m_height;
    const size_t stride = static_cast<size_t>(RowStride(m_width, 24));
    if (pixels == 0 || m_filtered.size() != pixels || m_background.size() < stride * m_height)
        return false;

    PrepareBlendTable();
    // The colour map is the palette entry of each grey pixel, looked up as it is blended rather
    // than kept as a picture of its own.
    const unsigned char *blue = m_blendTable.data();
    const unsigned char *green = blue + 256 * 256;
    const unsigned char *red = green + 256 * 256;
    m_result.resize(pixels * 4);
    for (int y = 0; y < m_height; ++y) {
        const unsigned char *back = m_background.data() + y * stride;
        const unsigned char *grey = m_filtered.data() + static_cast<size_t>(y) * m_width;
        unsigned char *dst = m_result.data() + static_cast<size_t>(y) * m_width * 4;
        for (int x = 0; x < m_width; ++x, back += 3, dst += 4) {
            const size_t row = static_cast<size_t>(grey[x]) * 256;
            const quint32 pixel = quint32(blue[row + back[0]]) | quint32(green[row + back[1]]) << 8
                | quint32(red[row + back[2]]) << 16 | 0xff000000u;
            qToLittleEndian(pixel, dst);
        }
    }
    return true;
}

void CBmp::SaveResult(const QString &path)
{
    if (path.isEmpty() || m_result.empty() || m_width == 0 || m_height == 0)
        return;
    WriteBmp(path.toLocal8Bit().constData(), m_result.data(), m_width, m_height, 32);
}

bool CBmp::WriteBmp(const char *path, const unsigned char *buffer, int width, int height, int bits)
{
    if (!path || !buffer || width < 1 || height < 1 || width > kMaxDimension || height > kMaxDimension
        || !IsSupportedBits(bits))
        return false;
    const quint32 stride = static_cast<quint32>(RowStride(width, bits));
    const quint32 paletteSize = bits == 8 ? kGreyPaletteSize : 0;
    const quint32 imageSize = stride * static_cast<quint32>(height);

    std::array<uchar, kHeadersSize + kGreyPaletteSize> header {};
    uchar *h = header.data();
    h[0] = 'B';
    h[1] = 'M';
    qToLittleEndian<quint32>(kHeadersSize + paletteSize + imageSize, h + 2);
    qToLittleEndian<quint32>(kHeadersSize + paletteSize, h + 10);
    qToLittleEndian<quint32>(kInfoHeaderSize, h + 14);
    qToLittleEndian<qint32>(width, h + 18);
    qToLittleEndian<qint32>(height, h + 22);
    qToLittleEndian<quint16>(1, h + 26);
    qToLittleEndian<quint16>(static_cast<quint16>(bits), h + 28);
    qToLittleEndian<quint32>(imageSize, h + 34);
    for (quint32 i = 0; i < paletteSize / 4; ++i) {
        uchar *entry = h + kHeadersSize + 4 * i;
        entry[0] = entry[1] = entry[2] = static_cast<uchar>(i);
    }
    const qint64 headerSize = kHeadersSize + paletteSize;

    QSaveFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(reinterpret_cast<const char *>(h), headerSize) != headerSize
        || file.write(reinterpret_cast<const char *>(buffer), imageSize) != static_cast<qint64>(imageSize))
        return false;
    return file.commit();
}

bool CBmp::ReadBmp(const char *path, std::vector<unsigned char> &pixels, int &width, int &height, int &bits)
{
    // On refusal the caller is left with no pixels rather than the previous picture's.
    const auto refuse = [&pixels] {
        pixels.clear();
        return false;
    };
    if (!path)
        return refuse();
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return refuse();
    const QByteArray header = file.read(kHeadersSize);
    if (header.size() != kHeadersSize || header[0] != 'B' || header[1] != 'M')
        return refuse();
    const uchar *h = reinterpret_cast<const uchar *>(header.constData());
    const quint32 dataOffset = qFromLittleEndian<quint32>(h + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(h + 14);
    const qint32 w = qFromLittleEndian<qint32>(h + 18);
    const qint32 hgt = qFromLittleEndian<qint32>(h + 22);
    const quint16 planes = qFromLittleEndian<quint16>(h + 26);
    const quint16 depth = qFromLittleEndian<quint16>(h + 28);
    const quint32 compression = qFromLittleEndian<quint32>(h + 30);
    // Top-down (negative height) and compressed pictures are not ours to read.
    if (infoSize < static_cast<quint32>(kInfoHeaderSize) || w < 1 || w > kMaxDimension || hgt < 1 || hgt > kMaxDimension
        || planes != 1 || !IsSupportedBits(depth) || compression != 0)
        return refuse();

    // The pixels start where the file header says, which is right after the headers (and the
    // grey palette) in the files we write, but later in files with a larger info header.
    const qint64 imageSize = static_cast<qint64>(RowStride(w, depth)) * hgt;
    if (dataOffset < kFileHeaderSize + static_cast<qint64>(infoSize)
        || static_cast<qint64>(dataOffset) + imageSize > file.size() || !file.seek(dataOffset))
        return refuse();
    pixels.resize(static_cast<size_t>(imageSize));
    if (file.read(reinterpret_cast<char *>(pixels.data()), imageSize) != imageSize)
        return refuse();

    width = w;
    height = hgt;
    bits = depth;
    return true;
}
