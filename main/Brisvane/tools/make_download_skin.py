#!/usr/bin/env python3
"""Draws the download centre's pictures of the NimbrelBase skin: the task state icons (waiting,
downloading, failed, the failed one also as a PNG), the download and re-download button and the
delete button of the lists and of the add-download dialog, each 20 x 20 as SVG (normal "-n" and
hovered "-h" looks).

Standard library only. Run from anywhere; the files land in ../Skin/NimbrelBase beside this script.
"""
import os

from make_titlebar_skin import OUT, Canvas, disc, line

BLUE = "#3d8bfd"
BLUE_DARK = "#1f6fe5"
GREY = "#8a94a3"
RED = "#e5484d"
GREEN = "#2fb36b"

SVG_HEAD = '<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">'


def arrow_down(colour, filled):
    """A down arrow into a tray: the download button."""
    back = f'<circle cx="10" cy="10" r="9" fill="{colour}"/>' if filled else \
        f'<circle cx="10" cy="10" r="8.3" fill="none" stroke="{colour}" stroke-width="1.4"/>'
    ink = "#ffffff" if filled else colour
    return (SVG_HEAD + back
            + f'<path d="M10 5 V12.5 M6.6 9.3 L10 12.7 L13.4 9.3" fill="none" stroke="{ink}" '
              'stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"/>'
            + f'<path d="M6 14.6 H14" stroke="{ink}" stroke-width="1.6" stroke-linecap="round"/></svg>\n')


def trash(colour):
    return (SVG_HEAD
            + f'<path d="M5 6 H15 M8.2 6 V4.6 H11.8 V6" fill="none" stroke="{colour}" stroke-width="1.5" '
              'stroke-linecap="round" stroke-linejoin="round"/>'
            + f'<path d="M6.3 6.8 L7 16 H13 L13.7 6.8" fill="none" stroke="{colour}" stroke-width="1.5" '
              'stroke-linejoin="round"/>'
            + f'<path d="M9 9 V13.6 M11 9 V13.6" stroke="{colour}" stroke-width="1.3" stroke-linecap="round"/>'
            + '</svg>\n')


def waiting():
    return (SVG_HEAD + f'<circle cx="10" cy="10" r="7.6" fill="none" stroke="{GREY}" stroke-width="1.6"/>'
            + f'<path d="M10 5.8 V10 L13 12" fill="none" stroke="{GREY}" stroke-width="1.6" '
              'stroke-linecap="round" stroke-linejoin="round"/></svg>\n')


def downloading():
    return arrow_down(GREEN, True)


def failed():
    return (SVG_HEAD + f'<circle cx="10" cy="10" r="8.4" fill="{RED}"/>'
            + '<path d="M10 5.4 V11" stroke="#ffffff" stroke-width="2" stroke-linecap="round"/>'
            + '<circle cx="10" cy="14.2" r="1.2" fill="#ffffff"/></svg>\n')


def failed_png():
    """The failed icon as a raster picture, for the list's refused starts."""
    canvas = Canvas(20, 20)
    canvas.draw(disc(10, 10, 8.4), (0xe5, 0x48, 0x4d, 255))
    canvas.draw(line(10, 5.4, 10, 11, 2), (255, 255, 255, 255))
    canvas.draw(disc(10, 14.2, 1.2), (255, 255, 255, 255))
    return canvas


DOWNLOAD_CENTRE_QSS = """QDownloadCenter {
    background-color: #f4f6f9;
}
QWidget#wgtTabBar {
    background-color: #ffffff;
    border-bottom: 1px solid #dfe3ea;
}
QWidget#wgtTabBar QPushButton {
    min-width: 120px;
    max-width: 150px;
    border: none;
    border-bottom: 3px solid transparent;
    background: transparent;
    color: #4a5566;
    font-size: 14px;
    padding: 0 4px;
}
QWidget#wgtTabBar QPushButton:hover {
    color: #1f6fe5;
}
QWidget#wgtTabBar QPushButton:checked {
    color: #1f6fe5;
    font-weight: bold;
    border-bottom: 3px solid #3d8bfd;
}
QPushButton#btnDelete, QPushButton#btnFolder {
    min-width: 84px;
    min-height: 28px;
    border: 1px solid #c9d1dc;
    border-radius: 4px;
    background: #ffffff;
    color: #2e2c2c;
}
QPushButton#btnDelete:hover, QPushButton#btnFolder:hover {
    border-color: #3d8bfd;
    color: #1f6fe5;
}
QTableView {
    font-size: 12px;
    background: #ffffff;
    border: 1px solid #dfe3ea;
    gridline-color: #eef1f5;
    selection-background-color: #e6f0ff;
    selection-color: #2e2c2c;
    color: #2e2c2c;
}
QHeaderView::section {
    font-size: 12px;
    background: #f0f3f7;
    color: #4a5566;
    border: none;
    border-right: 1px solid #e2e6ec;
    border-bottom: 1px solid #dfe3ea;
    height: 30px;
}
"""

DOWNLOADING_QSS = """QPushButton#btnRecordDownloading, QPushButton#btnPictureDownloading {
    min-width: 84px;
    min-height: 28px;
    border: 1px solid #c9d1dc;
    background: #ffffff;
    color: #4a5566;
}
QPushButton#btnRecordDownloading {
    border-top-left-radius: 4px;
    border-bottom-left-radius: 4px;
}
QPushButton#btnPictureDownloading {
    border-top-right-radius: 4px;
    border-bottom-right-radius: 4px;
}
QPushButton#btnRecordDownloading[selected="true"], QPushButton#btnPictureDownloading[selected="true"] {
    background: #3d8bfd;
    border-color: #3d8bfd;
    color: #ffffff;
}
"""


def write(name, text):
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
        f.write(text)


def main():
    os.makedirs(OUT, exist_ok=True)
    write("down-n.svg", arrow_down(BLUE, False))
    write("down-h.svg", arrow_down(BLUE_DARK, True))
    write("delete-n.svg", trash(GREY))
    write("delete-h.svg", trash(RED))
    write("down-waiting.svg", waiting())
    write("down-downloading.svg", downloading())
    write("down-failed.svg", failed())
    failed_png().save("down-failed.png")
    write("QDownloadCenter.qss", DOWNLOAD_CENTRE_QSS)
    write("DownloadingWidget.qss", DOWNLOADING_QSS)


if __name__ == "__main__":
    main()
