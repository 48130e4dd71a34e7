#pragma once

#include "WndSplitStore.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// The layout file: an XML document with the root "WndSplit" holding one "Split" element per entry
// (attributes "row", "col", "count") and under it one "Wnd" element per cell (attributes "id",
// "enable", "combine", "x1", "y1", "x2", "y2"), indented by tabs, UTF-8 without a byte-order mark.
class WndSplitFile
{
public:
    static constexpr int kEntries = WndSplitStore::kEntries;
    using Table = WndSplitInfo[kEntries];

    // Fills the table from the bytes of a layout file. Reading is lenient: only "Split" children
    // of the root count (at most 24), any child of a "Split" is a cell, missing numbers read 0,
    // "enable" is true when it starts with 1, t, T, y or Y, and count stays as written (the views
    // bound it). The first row x col cells (at most 64) are read; cells past them are no part of the
    // grid and are ignored, so a stray cell in a hand-edited file costs nothing. An entry whose grid the layout
    // cannot hold (row or col outside 0..8) or with a cell of the grid pointing outside it is
    // loaded empty and its index added to refused. False when the bytes are not XML or have no
    // "WndSplit" root: the table is then all zero.
    static bool Parse(const QByteArray &bytes, Table &table, QVector<int> *refused = nullptr);
    // Parse of the file at path; a missing file leaves the table all zero. Refused entries are logged.
    static bool Read(const QString &path, Table &table);

    // The document of a whole table, as it is written to disk.
    static QByteArray Format(const Table &table);
    // Replaces the file at path with the table in one step (a failed write leaves the old file).
    static bool Write(const QString &path, const Table &table, QString *error = nullptr);
};
