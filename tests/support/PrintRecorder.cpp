/*
 * Replaces the program's print-page factory with one that hands out recording pages, one shared
 * PrintedDocument per print job. The old factory is restored when the recorder goes away. Each
 * page call is appended to its document. An Events mark follows once queued events run, and then
 * the test's hook is called. The queries on PrintedDocument split and filter that call list.
 */
#include "support/PrintRecorder.h"

#include "print/PrinterPage.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPrinter>

namespace ms::test {

std::vector<PrintCall> PrintedDocument::all(PrintCall::Kind kind) const
{
    std::vector<PrintCall> out;
    for (const PrintCall& c : calls)
        if (c.kind == kind)
            out.push_back(c);
    return out;
}

// NewPage calls and event marks are left out. For the calls Text A, NewPage, Text B, page(1) is
// [A] and page(2) is [B].
std::vector<PrintCall> PrintedDocument::page(int number) const
{
    std::vector<PrintCall> out;
    int current = 1;
    for (const PrintCall& c : calls) {
        if (c.kind == PrintCall::Kind::NewPage)
            ++current;
        else if (current == number && c.kind != PrintCall::Kind::Events)
            out.push_back(c);
    }
    return out;
}

// A document with no NewPage still counts as one page, even if nothing was drawn.
int PrintedDocument::pages() const { return 1 + int(all(PrintCall::Kind::NewPage).size()); }

std::vector<PrintCall> PrintedDocument::drawing() const
{
    std::vector<PrintCall> out;
    for (const PrintCall& c : calls)
        if (c.kind != PrintCall::Kind::Events)
            out.push_back(c);
    return out;
}

RecordingPrintPage::RecordingPrintPage(std::shared_ptr<PrintedDocument> document, Hook onCall)
    : doc_(std::move(document)), onCall_(std::move(onCall))
{
}

// A page destroyed before endDocument marks its document discarded; the document outlives the page
// through the shared pointer.
RecordingPrintPage::~RecordingPrintPage()
{
    if (!doc_->ended)
        doc_->discarded = true;
}

float RecordingPrintPage::WidthOf(PrintFont font, const QString& text)
{
    // One measuring printer for the run, left to the end of the process on purpose (a printer
    // destroyed after the application object is not safe).
    static QPrinter* device = PrinterPage::PdfPrinter().release();
    // Uses the same PDF printer and font mapping as real pages, so recorded layouts match printed
    // ones.
    return PrinterPage::WidthOn(*device, PrinterPage::FontOf(font), text);
}

void RecordingPrintPage::keep(PrintCall call)
{
    doc_->calls.push_back(call);
    // A mark that lands when the document next lets events run.
    if (!doc_->eventsPending) {
        doc_->eventsPending = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [doc = doc_] {
                doc->eventsPending = false;
                doc->calls.push_back({PrintCall::Kind::Events, PrintFont::Body, 0, 0, 0, 0, {}});
            },
            Qt::QueuedConnection);
    }
    if (onCall_)
        onCall_(call);
}

void RecordingPrintPage::setFont(PrintFont font)
{
    font_ = font;
    keep({PrintCall::Kind::Font, font, 0, 0, 0, 0, {}});
}

void RecordingPrintPage::text(float x, float y, const QString& text)
{
    keep({PrintCall::Kind::Text, font_, x, y, 0, 0, text});
}

float RecordingPrintPage::textWidth(const QString& text) { return WidthOf(font_, text); }

void RecordingPrintPage::line(float x, float y, float dx, float dy)
{
    keep({PrintCall::Kind::Line, font_, x, y, dx, dy, {}});
}

void RecordingPrintPage::newPage() { keep({PrintCall::Kind::NewPage, font_, 0, 0, 0, 0, {}}); }

void RecordingPrintPage::endDocument()
{
    doc_->ended = true;
    keep({PrintCall::Kind::End, font_, 0, 0, 0, 0, {}});
}

PrintRecorder::PrintRecorder()
{
    // The factory it replaces is kept and put back by the destructor.
    previous_ = SetPrintPageFactory([this](const QString& heading) -> std::unique_ptr<PrintPage> {
        auto doc = std::make_shared<PrintedDocument>();
        doc->heading = heading;
        docs_.push_back(doc);
        // The hook goes through this recorder's onCall_, so a hook set after the document began
        // still runs.
        return std::make_unique<RecordingPrintPage>(doc, [this](const PrintCall& c) {
            if (onCall_)
                onCall_(c);
        });
    });
}

PrintRecorder::~PrintRecorder() { SetPrintPageFactory(std::move(previous_)); }

const PrintedDocument& PrintRecorder::last() const
{
    // A static empty document, so the reference returned stays valid when nothing was printed.
    static const PrintedDocument none;
    return docs_.empty() ? none : *docs_.back();
}

}  // namespace ms::test
