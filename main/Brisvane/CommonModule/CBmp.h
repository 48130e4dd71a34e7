#pragma once

#include <QObject>
#include <QString>

#include <vector>

// Lays a coloured heat map over a 24-bit BMP snapshot of the scene: the heat grid is stretched to
// 0..255, scaled to the picture, median-filtered, coloured blue to red and blended onto the picture.
// All buffers are owned by the object; pixel rows are bottom-up as in a BMP file.
class CBmp : public QObject
{
    Q_OBJECT
public:
    explicit CBmp(QObject *parent = nullptr);
    ~CBmp() override;

    void SetBackgroundPath(const QString &path);

    // The grid size is shared by every renderer, so two renderers with different grids must not
    // run interleaved.
    static void SetGridSize(int width, int height);

    // Renders the grid (grid width x grid height bytes, top row first, rewritten in place by the
    // stretch) over the background. Returns the background path, or "" when the render failed;
    // a failed render leaves no result image behind.
    QString RenderHeatMap(unsigned char *grid);

    // The blended picture, width x height pixels of B, G, R, 255 without row padding; null when
    // there is none. Valid until the next render or the destruction.
    const unsigned char *GetImageData() const;
    int GetWidth() const;
    int GetHeight() const;

    // Weight of the background in the blend, clamped to 0..1; blends again and returns whether a
    // result could be made.
    bool SetOpacity(float opacity);

    // Writes the result as a 32-bit BMP; does nothing without a path or a result.
    void SaveResult(const QString &path);

    // Writes an uncompressed BMP (8, 24 or 32 bits a pixel); the buffer holds height rows of the
    // padded stride, bottom row first. The path is in the local 8-bit encoding.
    static bool WriteBmp(const char *path, const unsigned char *buffer, int width, int height, int bits);

    // Reads an uncompressed, bottom-up BMP of 8, 16, 24 or 32 bits a pixel into pixels (rows of the
    // padded stride, bottom row first). Refuses a file whose headers are damaged or whose pixel
    // data is shorter than the headers claim; pixels is then left empty.
    static bool ReadBmp(const char *path, std::vector<unsigned char> &pixels, int &width, int &height, int &bits);

    static int RowStride(int width, int bits);

private:
    bool LoadBackground();
    void Clear();
    void PrepareBlendTable();
    // Colours the filtered grey plane and blends it onto the background.
    bool Blend();

    std::vector<unsigned char> m_background;
    std::vector<unsigned char> m_gridPlane; // the stretched grid, bottom-up
    std::vector<unsigned char> m_resized; // the grid widened to the picture's width
    std::vector<unsigned char> m_grey; // the grid scaled to the picture, before the median
    std::vector<unsigned char> m_filtered; // after the median
    std::vector<unsigned char> m_result;
    std::vector<unsigned char> m_blendTable; // per channel: blended value by grey and background value
    float m_blendTableOpacity = 0.0f;
    QString m_backgroundPath;
    int m_width = 0;
    int m_height = 0;
    float m_opacity = 0.7f;

    static int s_gridWidth;
    static int s_gridHeight;
};
