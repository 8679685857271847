#pragma once

// What an export costs the workbook library on its own: the cells of a finished report, read back
// with the program's reader and kept as the library takes them (UTF-8 texts, numbers, day
// serials), written again in constant memory with the report's default row height, its column
// widths and one format per column as the layout gives its data rows (the rows above the data
// take them too, and no merges: three rows of 266 000). Timed in two parts: the cells (the
// library prints each row's XML into its temporary file as the next row starts) and the close
// (the sheet's XML copied into place, deflated and zipped). Beside it, the deflate alone of the
// report's sheet part, in memory, at the library's level.

#include "workbook/SheetLayout.h"
#include "workbook/SheetValue.h"
#include "workbook/WorkbookReader.h"
#include "workbook/ZipArchive.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <xlsxwriter.h>
#include <zlib.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace bench {

class ExportBound
{
public:
    struct Figures
    {
        double cells = 0;  // seconds
        double close = 0;
        double total() const { return cells + close; }
    };

    ExportBound(const QString& report, const ms::SheetLayout& layout) : report_(report), layout_(layout)
    {
        ms::WorkbookReader::readActiveSheet(report, columns_, [&](int row, const ms::WorkbookRow& cells) {
            for (int c = 0; c < int(cells.size()); ++c) {
                const ms::WorkbookCell& cell = cells[std::size_t(c)];
                Cell kept{unsigned(row - 1), unsigned(c), cell.kind, 0, 0};
                if (cell.kind == ms::WorkbookCell::Kind::Text) {
                    kept.text = texts_.size();
                    texts_ += cell.text.toStdString();
                    texts_ += '\0';
                } else if (cell.kind == ms::WorkbookCell::Kind::Number) {
                    kept.number = cell.text.toDouble();
                } else if (cell.kind == ms::WorkbookCell::Kind::Date) {
                    kept.number = ms::SheetDaySerial(QDate::fromString(cell.text, QStringLiteral("yyyy-M-d")));
                } else {
                    continue;
                }
                cells_.push_back(kept);
            }
            return true;
        });
    }

    std::size_t cellCount() const { return cells_.size(); }

    Figures write() const
    {
        const QString path = QFileInfo(report_).absolutePath() + QStringLiteral("/bound.xlsx");
        const QByteArray folder = QFile::encodeName(QFileInfo(report_).absolutePath());
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char*>(folder.constData());
        QElapsedTimer t;
        t.start();
        made_.clear();
        lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        if (layout_.defaultRowHeight)
            worksheet_set_default_row(ws, *layout_.defaultRowHeight, LXW_FALSE);
        std::vector<lxw_format*> formats(std::size_t(columns_) + 1, nullptr);
        for (int c = 1; c <= columns_; ++c) {
            double width = LXW_DEF_COL_WIDTH;
            for (const ms::ColumnWidth& w : layout_.widths)
                if (c >= w.firstColumn && c <= w.lastColumn)
                    width = w.width;
            worksheet_set_column(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), width, format(wb, layout_.firstDataRow, c, true));
            formats[std::size_t(c)] = format(wb, layout_.firstDataRow, c, false);
        }
        for (const Cell& cell : cells_) {
            lxw_format* f = formats[cell.column + 1];
            if (cell.kind == ms::WorkbookCell::Kind::Text)
                worksheet_write_string(ws, cell.row, lxw_col_t(cell.column), texts_.c_str() + cell.text, f);
            else
                worksheet_write_number(ws, cell.row, lxw_col_t(cell.column), cell.number, f);
        }
        Figures figures;
        figures.cells = double(t.nsecsElapsed()) / 1e9;
        t.restart();
        workbook_close(wb);
        figures.close = double(t.nsecsElapsed()) / 1e9;
        QFile::remove(path);
        return figures;
    }

    // Seconds to deflate the report's sheet part as the library does (raw deflate, its level,
    // 64 KB pieces); its bytes before and after in *plain and *packed.
    double deflateSheet(qint64* plain, qint64* packed) const
    {
        if (xml_.isEmpty()) {
            ms::ZipArchive zip(report_);
            zip.open(QStringLiteral("xl/worksheets/sheet1.xml"));
            for (QByteArray piece = zip.read(); !piece.isEmpty(); piece = zip.read())
                xml_ += piece;
        }
        std::vector<unsigned char> out(1 << 16);
        z_stream z{};
        deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        QElapsedTimer t;
        t.start();
        qint64 written = 0;
        for (qsizetype at = 0; at <= xml_.size();) {
            const qsizetype piece = std::min<qsizetype>(1 << 16, xml_.size() - at);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(xml_.constData()) + at);
            z.avail_in = uInt(piece);
            at += piece;
            const int flush = at >= xml_.size() ? Z_FINISH : Z_NO_FLUSH;
            do {
                z.next_out = out.data();
                z.avail_out = uInt(out.size());
                deflate(&z, flush);
                written += qint64(out.size() - z.avail_out);
            } while (z.avail_out == 0);
            if (flush == Z_FINISH)
                break;
        }
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        deflateEnd(&z);
        *plain = xml_.size();
        *packed = written;
        return seconds;
    }

private:
    struct Cell
    {
        unsigned row;
        unsigned column;
        ms::WorkbookCell::Kind kind;
        std::size_t text;
        double number;
    };

    // The format of a cell: every style over it folded (or over its whole column only), with the
    // border of a ruled block; one format for each set of properties, as the library wants them.
    lxw_format* format(lxw_workbook* wb, int row, int column, bool wholeColumn) const
    {
        std::optional<QString> numberFormat, fontName;
        std::optional<double> fontSize;
        for (const ms::StyledRange& s : layout_.styles) {
            if ((wholeColumn && !s.range.isWholeColumns()) || !s.range.contains(row, column))
                continue;
            numberFormat = s.style.numberFormat ? s.style.numberFormat : numberFormat;
            fontName = s.style.fontName ? s.style.fontName : fontName;
            fontSize = s.style.fontSize ? s.style.fontSize : fontSize;
        }
        bool border = false;
        for (const ms::SheetRange& b : layout_.borderBlocks)
            border = border || (!wholeColumn && b.contains(row, column));
        const QString key = numberFormat.value_or(QString()) + u'|' + fontName.value_or(QString()) + u'|'
                            + QString::number(fontSize.value_or(0)) + u'|' + QChar(border ? u'1' : u'0');
        if (lxw_format* made = made_.value(key))
            return made;
        lxw_format* f = workbook_add_format(wb);
        if (numberFormat && *numberFormat == u"@")
            format_set_num_format_index(f, 49);
        else if (numberFormat && ms::KindOfFormat(*numberFormat) != ms::FormatKind::General)
            format_set_num_format(f, numberFormat->toUtf8().constData());
        if (fontName)
            format_set_font_name(f, fontName->toUtf8().constData());
        if (fontSize)
            format_set_font_size(f, *fontSize);
        if (border)
            format_set_border(f, LXW_BORDER_THIN);
        made_.insert(key, f);
        return f;
    }

    QString report_;
    ms::SheetLayout layout_;
    int columns_ = 16;
    std::vector<Cell> cells_;
    std::string texts_;
    mutable QByteArray xml_;  // the report's sheet part, read at the first deflate
    mutable QHash<QString, lxw_format*> made_;  // of the workbook being written
};

}  // namespace bench
