/*
 * Draws the on-screen text and the callback lines straight into a picture's pixels with Qt. Paint
 * gives up early when there is nothing to show or no GUI application, then draws the centred text
 * first and the lines over it. FontFamily registers a font file with Qt and returns the family
 * name, which Paint takes through OsdText.
 */
#include "PictureOverlay.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <map>
#include <mutex>

namespace Fluxar {

namespace {

// The cast also fails when there is no application object, or one without GUI support; Qt's fonts
// need a QGuiApplication.
bool HaveFonts() { return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr; }

// Text of the callback lines scales with the picture: c1 is its height on a 600-pixel picture.
int LineSize(const PlayWndDrawFuncParam &line, int pictureHeight)
{
    // With c1 30, a 1080-pixel picture gets 54; with c1 unset, 36. Small results are raised to 8.
    const int base = line.c1 > 0 ? line.c1 : 20;
    return std::max(8, pictureHeight * base / 600);
}

} // namespace

std::string PictureOverlay::FontFamily(const std::string &fontFile)
{
    static std::mutex mutex;
    static std::map<std::string, std::string> families;
    if (fontFile.empty() || !HaveFonts())
        return {};
    // Held while loading too, so threads asking for the same file register it once.
    std::lock_guard<std::mutex> lock(mutex);
    const auto known = families.find(fontFile);
    if (known != families.end())
        return known->second;
    std::string family;
    const QString path = QString::fromLocal8Bit(fontFile.c_str());
    if (QFile::exists(path)) {
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList names = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (!names.isEmpty())
            family = names.first().toStdString();
    }
    // Failures are remembered as an empty name: a file that appears later is not tried again.
    families.emplace(fontFile, family);
    return family;
}

void PictureOverlay::Paint(BgraPicture *picture, const OsdText &osd, const std::vector<PlayWndDrawFuncParam> &lines)
{
    const bool osdShown = osd.on && !osd.text.empty() && osd.alpha > 0;
    const bool linesShown
        = std::any_of(lines.begin(), lines.end(), [](const auto &line) { return line.show && !line.text.empty(); });
    if ((!osdShown && !linesShown) || picture->width <= 0 || picture->height <= 0 || !HaveFonts())
        return;
    // The picture's own memory, B G R X per pixel: what Qt calls RGB32 on a little-endian machine.
    QImage image(picture->pixels.data(), picture->width, picture->height, picture->width * 4, QImage::Format_RGB32);
    // Declared after the image so that it is destroyed first; a painter must end before its device
    // goes away.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect area = image.rect().adjusted(4, 2, -4, -2);
    if (osdShown) {
        QFont font = osd.family.empty() ? QFont() : QFont(QString::fromStdString(osd.family));
        // The inner max keeps the upper bound from falling below 8, which std::clamp does not
        // allow: height 30 would give 5.
        font.setPixelSize(std::clamp(osd.size, 8, std::max(8, picture->height / 6)));
        painter.setFont(font);
        painter.setPen(QColor(std::clamp(osd.red, 0, 255), std::clamp(osd.green, 0, 255), std::clamp(osd.blue, 0, 255),
            std::clamp(osd.alpha, 0, 255)));
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, QString::fromLocal8Bit(osd.text.c_str()));
    }
    for (const PlayWndDrawFuncParam &line : lines) {
        if (!line.show || line.text.empty())
            continue;
        // Lines use the default font, not the family of the on-screen text.
        QFont font;
        font.setPixelSize(LineSize(line, picture->height));
        painter.setFont(font);
        painter.setPen(QColor(std::clamp(line.c2, 0, 255), std::clamp(line.c3, 0, 255), std::clamp(line.c4, 0, 255)));
        const Qt::Alignment side = line.kind == 1 ? Qt::AlignRight : Qt::AlignLeft;
        // No word wrap here, unlike the centred text.
        painter.drawText(area, int(side | Qt::AlignTop), QString::fromLocal8Bit(line.text.c_str()));
    }
}

} // namespace Fluxar
