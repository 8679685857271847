/*
 * Helpers that describe and check the drawing calls a printed document records. The factories
 * build Step values, each filling only the fields its kind uses. expectSteps walks them against a
 * recorded PrintCall list and works out a text's expected x from the width RecordingPrintPage
 * measures. textsAt and hasText pick text calls out by position, while numberedGrid and
 * expectPaging build and check documents that run over 24-line pages.
 */
#include "DocumentSteps.h"

namespace ms::test {

// The six shop lines, in the order the print functions take them.
const QStringList PrintEnv::Shop = {QStringLiteral("科万商店"),  QStringLiteral("440100123456789"),
                                    QStringLiteral("广州市一路1号"), QStringLiteral("020-12345678"),
                                    QStringLiteral("工商银行"),   QStringLiteral("6222 0000 1111")};

float Step::expectedX() const
{
    // The width comes from the same measure the recording page uses, so right and centre yield the
    // x the document should have drawn at: a 20 mm text gives 90 for right(110, ...) and 50 for
    // centre(5, 110, ...).
    const float w = RecordingPrintPage::WidthOf(font, text);
    switch (place) {
    case Place::Left: return x;
    case Place::Right: return x - w;
    case Place::Centre: return x + (width - w) / 2;
    }
    // Reached only if place holds a value outside the three cases.
    return x;
}

Step font(PrintFont f) { return {PrintCall::Kind::Font, f, Step::Place::Left, 0, 0, 0, 0, 0, {}}; }
Step left(float x, float y, const QString& text, PrintFont f)
{
    return {PrintCall::Kind::Text, f, Step::Place::Left, x, 0, y, 0, 0, text};
}
Step right(float edge, float y, const QString& text, PrintFont f)
{
    return {PrintCall::Kind::Text, f, Step::Place::Right, edge, 0, y, 0, 0, text};
}
Step centre(float l, float width, float y, const QString& text, PrintFont f)
{
    return {PrintCall::Kind::Text, f, Step::Place::Centre, l, width, y, 0, 0, text};
}
Step line(float x, float y, float dx, float dy)
{
    return {PrintCall::Kind::Line, PrintFont::Body, Step::Place::Left, x, 0, y, dx, dy, {}};
}
Step newPage() { return {PrintCall::Kind::NewPage, PrintFont::Body, Step::Place::Left, 0, 0, 0, 0, 0, {}}; }
Step end() { return {PrintCall::Kind::End, PrintFont::Body, Step::Place::Left, 0, 0, 0, 0, 0, {}}; }

void expectSteps(const std::vector<PrintCall>& calls, const std::vector<Step>& steps)
{
    // A length mismatch is reported, but the walk still compares the common part so the first
    // differing call shows.
    EXPECT_EQ(calls.size(), steps.size());
    for (std::size_t i = 0; i < std::min(calls.size(), steps.size()); ++i) {
        const PrintCall& c = calls[i];
        const Step& s = steps[i];
        SCOPED_TRACE(testing::Message() << "call " << i << " " << s.text.toStdString());
        // A kind mismatch stops the comparison, since the fields after it would not line up.
        ASSERT_EQ(int(c.kind), int(s.kind));
        switch (s.kind) {
        case PrintCall::Kind::Font:
            EXPECT_EQ(c.font, s.font);
            break;
        case PrintCall::Kind::Text:
            EXPECT_EQ(c.text, s.text);
            EXPECT_EQ(c.font, s.font);
            // A text's x is compared with expectedX, not with the Step's x, which for right and
            // centre is an edge or a left bound.
            EXPECT_FLOAT_EQ(c.x, s.expectedX());
            EXPECT_FLOAT_EQ(c.y, s.y);
            break;
        case PrintCall::Kind::Line:
            EXPECT_FLOAT_EQ(c.x, s.x);
            EXPECT_FLOAT_EQ(c.y, s.y);
            EXPECT_FLOAT_EQ(c.dx, s.dx);
            EXPECT_FLOAT_EQ(c.dy, s.dy);
            break;
        // NewPage and End carry nothing else to compare.
        default:
            break;
        }
    }
}

std::vector<PrintCall> textsAt(const std::vector<PrintCall>& calls, float y)
{
    std::vector<PrintCall> out;
    for (const PrintCall& c : calls)
        if (c.kind == PrintCall::Kind::Text && c.y == y)
            out.push_back(c);
    return out;
}

bool hasText(const std::vector<PrintCall>& calls, float x, float y, const QString& text)
{
    // Exact float equality is used, so x and y must be given as the document computes them.
    for (const PrintCall& c : calls)
        if (c.kind == PrintCall::Kind::Text && c.text == text && c.x == x && c.y == y)
            return true;
    return false;
}

QList<QStringList> numberedGrid(const QStringList& header, int lines)
{
    QList<QStringList> grid{header};
    for (int k = 1; k <= lines; ++k)
        grid.append({QStringLiteral("L%1").arg(k)});
    return grid;
}

void expectPaging(const PrintedDocument& doc, const QString& heading, int lines, int ruleAndFrame, int columns)
{
    SCOPED_TRACE(testing::Message() << lines << " lines");
    // At least one page of 24 lines: 0 or 24 lines give 1 page, 25 give 2, 49 give 3.
    const int pages = std::max(1, (lines + 23) / 24);
    ASSERT_EQ(doc.pages(), pages);
    EXPECT_TRUE(doc.ended);
    for (int k = 1; k <= pages; ++k) {
        SCOPED_TRACE(testing::Message() << "page " << k);
        const std::vector<PrintCall> calls = doc.page(k);
        // Each page must have one heading at y 18, one text at 7, two at 28 and one per column at
        // 35.
        const std::vector<PrintCall> head = textsAt(calls, 18);
        ASSERT_EQ(head.size(), 1u);
        EXPECT_EQ(head[0].text, pages > 1 ? heading + QStringLiteral("(%1)").arg(k) : heading);
        EXPECT_EQ(textsAt(calls, 7).size(), 1u);
        EXPECT_EQ(textsAt(calls, 28).size(), 2u);
        EXPECT_EQ(int(textsAt(calls, 35).size()), columns);
        int drawn = 0, foot = 0;
        std::vector<PrintCall> ownLines;
        for (const PrintCall& c : calls) {
            if (c.kind == PrintCall::Kind::Line)
                ++drawn;
            // Text at y 164 or below is the foot, which must hold seven texts.
            if (c.kind == PrintCall::Kind::Text && c.y >= 164)
                ++foot;
            // A page's own lines lie between y 42 and 157, 5 apart.
            if (c.kind == PrintCall::Kind::Text && c.y >= 42 && c.y <= 157)
                ownLines.push_back(c);
        }
        EXPECT_EQ(drawn, ruleAndFrame);
        EXPECT_EQ(foot, 7);
        // For 25 lines, page 1 holds 24 and page 2 holds 1; for 0 lines the single page holds
        // none.
        const int expected = std::min(24, lines - (k - 1) * 24);
        ASSERT_EQ(int(ownLines.size()), std::max(expected, 0));
        for (int j = 1; j <= expected; ++j) {
            EXPECT_EQ(ownLines[j - 1].text, QStringLiteral("L%1").arg((k - 1) * 24 + j));
            EXPECT_FLOAT_EQ(ownLines[j - 1].y, 42 + 5 * (j - 1));
        }
    }
}

}  // namespace ms::test
