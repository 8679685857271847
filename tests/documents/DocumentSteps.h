#pragma once

#include "support/PrintRecorder.h"
#include "support/TestEnv.h"

#include <QAbstractButton>
#include <QList>
#include <QPushButton>
#include <QStringList>

#include <vector>

namespace ms::test {

// One expected drawing call of a printed document, with the placement its text was asked for, so
// that the expected x follows from the width the page measures.
struct Step
{
    enum class Place { Left, Right, Centre };
    PrintCall::Kind kind;
    PrintFont font = PrintFont::Body;
    Place place = Place::Left;
    float x = 0, width = 0, y = 0, dx = 0, dy = 0;  // Left: x; Right: x is the edge; Centre: x, width
    QString text;

    float expectedX() const;
};

Step font(PrintFont f);
Step left(float x, float y, const QString& text, PrintFont f = PrintFont::Body);
Step right(float edge, float y, const QString& text, PrintFont f = PrintFont::Body);
Step centre(float left, float width, float y, const QString& text, PrintFont f = PrintFont::Body);
Step line(float x, float y, float dx, float dy);
Step newPage();
Step end();

// Compares the drawing calls one by one and says where they part.
void expectSteps(const std::vector<PrintCall>& calls, const std::vector<Step>& steps);
// The text calls of a page at a height, in order.
std::vector<PrintCall> textsAt(const std::vector<PrintCall>& calls, float y);
// Whether the page holds exactly this text at (x, y).
bool hasText(const std::vector<PrintCall>& calls, float x, float y, const QString& text);

// A document of `lines` grid rows whose first column reads "L1", "L2", ... run over pages of 24:
// every page carries the whole head (its heading numbered only when there is more than one page),
// the rule and frame (`lines` calls in all), the column headings and the seven lines of the foot,
// and its own lines from y = 42 on.
void expectPaging(const PrintedDocument& doc, const QString& heading, int lines, int ruleAndFrame, int columns);
QList<QStringList> numberedGrid(const QStringList& header, int lines);

// A test's world with a print button; WaitCmd's wait is nothing unless a test sets it.
class PrintEnv : public TestEnv
{
protected:
    QPushButton button;

    // The six shop lines every document passes.
    static const QStringList Shop;
};

}  // namespace ms::test
