#pragma once

#include <QString>
#include <QStringView>

#include <vector>

class QAbstractButton;

namespace ms {

class PrintGrid;
class PrintPage;

// A printed member document (the sales list, the purchase history, the fund statement): what sets
// one apart from the others. print() draws any of them in the same order, page after page: the
// head, the frame, the column headings, the blocks at the foot, the lines; then it ends the
// document and holds the print button for the wait.
class MemberDocument
{
public:
    struct Column
    {
        QString heading;  // centred between left and right
        float left;
        float right;
        int gridCol;
        bool amount;  // an amount ends 1 mm inside the right line, a text starts 1 mm inside the left
    };
    struct FootLine
    {
        float x;  // the text starts here
        float y;
        QString text;
    };

    // The shop's own details as the caller passes them (trimmed, from the shop-details row).
    struct Shop
    {
        QString name, taxNumber, address, telephone, bank, account;
    };

    QString heading;          // numbered "(k)" when the document runs over more than one page
    float titleEdge = 0;      // the title ends here, and so does the rule under it
    float ruleLeft = 0;
    float headingWidth = 0;   // the heading is centred in the span from 5 mm this wide
    QString infoLeft;         // at the left of the frame
    QString infoRight;        // ending at the frame's right edge
    float frameRight = 0;     // the frame starts at 10 mm
    float frameBottom = 0;
    std::vector<Column> columns;
    std::vector<std::vector<FootLine>> foot;  // blocks, each in the body font
    int linesPerPage = 0;
    bool onePage = false;     // the lines past the first page are not printed

    // Raises the type-mismatch error (13) for an amount cell that is not a number and the
    // printer's failures; a document left unfinished is discarded.
    void print(const PrintGrid& grid, QAbstractButton* button) const;

    // The amount in a text written with a picture of the "#,##0.00" family; an empty text stays
    // empty, any other text that is not a number raises the type-mismatch error (13).
    static QString Amount(const QString& text, QStringView picture);

    // The shop's six lines with their labels, from the name to the bank account.
    static std::vector<QString> ShopLines(const Shop& shop);
    // The foot of the purchase history and the fund statement: name, tax number, address and
    // telephone at the left; bank, account and the member's own line in a column starting at x.
    static std::vector<FootLine> TwoColumnFoot(const Shop& shop, float x, const QString& memberLine);

private:
    void printHead(PrintPage& page, const QString& pageHeading) const;
    void printFrame(PrintPage& page) const;
    void printLine(PrintPage& page, const PrintGrid& grid, int row, float y) const;
};

}  // namespace ms
