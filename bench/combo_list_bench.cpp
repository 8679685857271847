// Opens the list of a combo box holding 100 000 and 400 000 member codes (and a few of 20
// characters), as the sale window's member list, and closes it again. Prints, as ratios to the
// toolkit's own opening of the same list (as wide as its box, each row asked its size, as the
// program opened it before its lists were widened): the first opening after the list was filled
// (its widest item learnt) and the openings after it (the widest item kept). Target: no opening
// slower than the toolkit's.
// Usage: combo_list_bench [--runs N]

#include "BenchSupport.h"

#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Fonts.h"
#include "widgets/FrameStyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QListView>

#include <cstdio>
#include <cstdlib>

using namespace ms;

namespace {

// The toolkit's opening, the list as wide as the box, each row asked its size.
class ToolkitCombo : public ComboBox
{
public:
    explicit ToolkitCombo(QWidget* parent) : ComboBox(Style::DropDown, parent)
    {
        qobject_cast<QListView*>(view())->setUniformItemSizes(false);
    }
    void showPopup() override { QComboBox::showPopup(); }
};

// The opening with the rows laid out alike, the list as wide as the box: what learning the widest
// item adds to it.
class BoxWideCombo : public ComboBox
{
public:
    explicit BoxWideCombo(QWidget* parent) : ComboBox(Style::DropDown, parent) {}
    void showPopup() override { QComboBox::showPopup(); }
};

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// From the call to the painted list, closed again.
double openAndClose(QComboBox& box)
{
    const double ms = bench::timeMs([&] {
        box.showPopup();
        box.view()->viewport()->repaint();
    });
    box.hidePopup();
    settle();
    return ms;
}

QStringList memberCodes(int count)
{
    QStringList codes;
    codes.reserve(count + 3);
    for (int i = 0; i < count; ++i)
        codes << QStringLiteral("H%1").arg(i, 7, 10, QLatin1Char('0'));
    codes << QStringLiteral("S1234567890123456789") << QString(20, u'W') << QString(20, u'M');
    return codes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    InstallFontSubstitutes();
    InstallFrameStyle();
    const int runs = int(bench::numberArgument(app.arguments(), "--runs", 7));

    QWidget window;
    ComboBox fitted(ComboBox::Style::DropDown, &window);
    ToolkitCombo toolkit(&window);
    BoxWideCombo boxWide(&window);
    for (ComboBox* box : {static_cast<ComboBox*>(&fitted), static_cast<ComboBox*>(&toolkit),
                          static_cast<ComboBox*>(&boxWide)}) {
        box->setFont(SongFont(10.5));
        box->setFixedWidth(120);
    }
    toolkit.move(0, 40);
    boxWide.move(0, 80);
    window.resize(400, 300);
    window.show();
    settle();

    for (const int count : {100000, 400000}) {
        const QStringList codes = memberCodes(count);
        std::vector<double> first, later, base, alike;
        for (int run = 0; run < runs; ++run) {
            for (ComboBox* box : {static_cast<ComboBox*>(&fitted), static_cast<ComboBox*>(&toolkit),
                                  static_cast<ComboBox*>(&boxWide)})
                box->SetItems(codes);
            settle();
            base.push_back(openAndClose(toolkit));
            alike.push_back(openAndClose(boxWide));
            first.push_back(openAndClose(fitted));
            later.push_back(openAndClose(fitted));
        }
        const double toolkitMs = bench::median(base);
        const auto ratio = [toolkitMs](const std::vector<double>& v) { return bench::median(v) / toolkitMs; };
        std::printf("%d codes: the toolkit's opening %.2f ms; rows alike, as wide as the box %.2f ms (%.4f×); the "
                    "first opening %.2f ms (%.4f×), a later one %.2f ms (%.4f×)\n",
                    count, toolkitMs, bench::median(alike), ratio(alike), bench::median(first), ratio(first),
                    bench::median(later), ratio(later));
    }
    return 0;
}
