/*
 * Converts a table of split layouts to and from XML. Read loads the bytes and passes them to
 * Parse, which empties the table, then fills one entry per "Split" element through ReadLayout and
 * CellFits. Write goes the other way: Format builds the whole document in memory and QSaveFile
 * puts it in place. Parse checks each grid before storing cells, so a damaged file cannot index
 * past the cell array.
 */
#include "WndSplitFile.h"

#include <vbl/DPrintLog.h>
#include <vbl/pugixml.hpp>

#include <QFile>
#include <QSaveFile>

#include <cstring>

namespace {

namespace pugi = vbl::pugi;

// The type is compared too, so that a processing instruction with the same name does not count as
// an element.
bool IsNamed(const pugi::xml_node &node, const char *name)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// A cell's rectangle and head must lie inside its grid, or the views and the editor would read
// past the cells of the layout.
bool CellFits(const WndSplitCell &cell, int row, int col)
{
    // The right and bottom edges are exclusive and may equal the grid size: with 2 rows and 3
    // columns, x2 may be 3 and y2 may be 2, while combine is an index and must stay within 0..5.
    return cell.x1 >= 0 && cell.x1 <= cell.x2 && cell.x2 <= col && cell.y1 >= 0 && cell.y1 <= cell.y2 && cell.y2 <= row
        && cell.combine >= 0 && cell.combine < row * col;
}

// One "Split" element as a layout; false when its grid or a cell of it does not fit.
bool ReadLayout(const pugi::xml_node &split, WndSplitInfo &layout)
{
    layout.row = split.attribute("row").as_int();
    layout.col = split.attribute("col").as_int();
    // As written: the views bound it to the panes they have.
    layout.count = split.attribute("count").as_int();
    const int max = WndSplitInfo::kMaxSide;
    // Must come before the product below: with both sides within 0..8, row * col is at most 64 and
    // the loop stays inside the cell array.
    if (layout.row < 0 || layout.row > max || layout.col < 0 || layout.col > max)
        return false;
    const int cells = layout.row * layout.col;
    // The grid's cells are the first row x col (at most 64); cells past them are ignored.
    int index = 0;
    for (pugi::xml_node wnd = split.first_child(); wnd && index < cells; wnd = wnd.next_sibling()) {
        if (wnd.type() != pugi::node_element)
            continue;
        // The position among the elements decides the cell; the "id" attribute is not read.
        // Comments and text between elements take no index, and cells without an element keep the
        // zeros Parse gave them.
        WndSplitCell &cell = layout.cell[index++];
        cell.enable = wnd.attribute("enable").as_bool();
        cell.combine = wnd.attribute("combine").as_int();
        cell.x1 = wnd.attribute("x1").as_int();
        cell.y1 = wnd.attribute("y1").as_int();
        cell.x2 = wnd.attribute("x2").as_int();
        cell.y2 = wnd.attribute("y2").as_int();
        if (!CellFits(cell, layout.row, layout.col))
            return false;
    }
    return true;
}

// Collects the formatted document into a byte array.
class ByteWriter : public pugi::xml_writer
{
public:
    // The document may arrive in several pieces, so each call appends.
    void write(const void *data, size_t size) override { bytes.append(static_cast<const char *>(data), int(size)); }
    QByteArray bytes;
};

} // namespace

bool WndSplitFile::Parse(const QByteArray &bytes, Table &table, QVector<int> *refused)
{
    // Emptied before loading, so that every early return leaves an all-zero table.
    for (WndSplitInfo &entry : table)
        entry = WndSplitInfo();
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size())))
        return false;
    const pugi::xml_node root = doc.child("WndSplit");
    if (!root)
        return false;
    int entry = 0;
    for (pugi::xml_node split = root.first_child(); split && entry < kEntries; split = split.next_sibling()) {
        if (!IsNamed(split, "Split"))
            continue;
        if (!ReadLayout(split, table[entry])) {
            // ReadLayout may have stored some cells before it failed, so the entry is emptied
            // again. It still uses up its index: if the second "Split" is refused, the third
            // remains entry 2.
            table[entry] = WndSplitInfo();
            if (refused)
                refused->append(entry);
        }
        ++entry;
    }
    return true;
}

bool WndSplitFile::Read(const QString &path, Table &table)
{
    QFile file(path);
    QByteArray bytes;
    // A file that cannot be opened leaves the bytes empty, which Parse rejects after clearing the
    // table.
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    QVector<int> refused;
    const bool read = Parse(bytes, table, &refused);
    for (int entry : refused)
        VBL_WARNING("layout %d of %s does not fit its grid, loaded empty", entry, qUtf8Printable(path));
    return read;
}

QByteArray WndSplitFile::Format(const Table &table)
{
    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child("WndSplit");
    for (const WndSplitInfo &layout : table) {
        pugi::xml_node split = root.append_child("Split");
        split.append_attribute("row") = layout.row;
        split.append_attribute("col") = layout.col;
        split.append_attribute("count") = layout.count;
        // A grid too large for the array is written with its sizes but without cells, so the loop
        // never reads past the end.
        const int cells = layout.FitsCells() ? layout.row * layout.col : 0;
        for (int i = 0; i < cells; ++i) {
            const WndSplitCell &cell = layout.cell[i];
            pugi::xml_node wnd = split.append_child("Wnd");
            wnd.append_attribute("id") = i;
            wnd.append_attribute("enable") = cell.enable;
            wnd.append_attribute("combine") = cell.combine;
            wnd.append_attribute("x1") = cell.x1;
            wnd.append_attribute("y1") = cell.y1;
            wnd.append_attribute("x2") = cell.x2;
            wnd.append_attribute("y2") = cell.y2;
        }
    }
    ByteWriter writer;
    doc.save(writer, "\t", pugi::format_indent, pugi::encoding_auto);
    return writer.bytes;
}

bool WndSplitFile::Write(const QString &path, const Table &table, QString *error)
{
    QSaveFile file(path);
    const QByteArray bytes = Format(table);
    // The order matters: commit is reached only after every byte was accepted. If a step fails,
    // the QSaveFile is destroyed uncommitted and the target keeps its old content.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!written && error)
        *error = file.errorString();
    return written;
}
