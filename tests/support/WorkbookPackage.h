#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ms::test {

// The formats of one cell as the package states them, defaults filled in.
struct PackageFormat
{
    QString numberFormat = QStringLiteral("General");
    QString fontName;
    double fontSize = 0;
    bool bold = false;
    QString horizontal;  // "", "left", "center", "right"
    QString vertical = QStringLiteral("bottom");  // "center", "top", "bottom"
    int indent = 0;
    QString left, right, top, bottom;  // border styles: "", "thin", …
    bool diagonal = false;

    bool thinAllRound() const
    {
        return left == u"thin" && right == u"thin" && top == u"thin" && bottom == u"thin";
    }
};

// Reads a workbook package (the zip of XML parts) back the way a test needs it: the first
// sheet's cells, formats, columns, rows, merges and view. Cells are named "A1".
class WorkbookPackage
{
public:
    explicit WorkbookPackage(const QString& path);

    bool ok() const { return ok_; }
    QStringList parts() const { return parts_.keys(); }
    QByteArray part(const QString& name) const { return parts_.value(name); }

    std::optional<double> defaultRowHeight() const { return defaultRowHeight_; }
    // The height a row states for itself, if any.
    std::optional<double> rowHeight(int row) const;
    std::optional<double> columnWidth(int column) const;
    PackageFormat columnFormat(int column) const;

    QStringList merges() const { return merges_; }
    QString selection() const { return selection_; }
    QString activeCell() const { return activeCell_; }
    QString topLeftCell() const { return topLeftCell_; }

    bool hasCell(const QString& ref) const { return cells_.contains(ref); }
    // "s" text, "n" number, "" for a blank (formatted) cell, nothing when absent.
    std::optional<QString> type(const QString& ref) const;
    QString text(const QString& ref) const;
    std::optional<double> number(const QString& ref) const;
    // The cell's own format, or its column's when the package holds no such cell.
    PackageFormat format(const QString& ref) const;
    // The number of the last row that holds a cell.
    int lastRow() const { return lastRow_; }
    int cellCount() const { return static_cast<int>(cells_.size()); }

private:
    struct Cell
    {
        int style = 0;
        QString type;
        QString value;
    };
    struct Column
    {
        int min = 0, max = 0;
        double width = 0;
        int style = 0;
    };

    void readStyles(const QByteArray& xml);
    void readSheet(const QByteArray& xml);
    PackageFormat styleFormat(int style) const;

    bool ok_ = false;
    QMap<QString, QByteArray> parts_;
    QHash<int, QString> numberFormats_;
    std::vector<PackageFormat> fonts_;    // only font fields used
    std::vector<PackageFormat> borders_;  // only border fields used
    std::vector<PackageFormat> xfs_;
    QStringList sharedStrings_;
    std::optional<double> defaultRowHeight_;
    QHash<int, double> rowHeights_;
    std::vector<Column> columns_;
    QStringList merges_;
    QString selection_, activeCell_, topLeftCell_;
    QHash<QString, Cell> cells_;
    int lastRow_ = 0;
};

}  // namespace ms::test
