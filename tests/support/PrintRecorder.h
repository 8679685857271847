#pragma once

#include "print/PrintPage.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace ms::test {

// One call a document made on its page. Events marks the points where the document let pending
// window events run (after the call before it).
struct PrintCall
{
    enum class Kind { Font, Text, Line, NewPage, End, Events };
    Kind kind;
    PrintFont font = PrintFont::Body;  // the font set, or the font a text was printed in
    float x = 0, y = 0, dx = 0, dy = 0;
    QString text;
};

// A document as the recording page kept it.
struct PrintedDocument
{
    QString heading;  // what the document was opened with
    std::vector<PrintCall> calls;
    bool ended = false;
    bool discarded = false;  // dropped before its end
    bool eventsPending = false;

    // The calls of one kind, or of one page (1-based; pages are split at NewPage).
    std::vector<PrintCall> all(PrintCall::Kind kind) const;
    std::vector<PrintCall> page(int number) const;
    int pages() const;
    // The drawing calls only, without the events marks.
    std::vector<PrintCall> drawing() const;
};

// A page that keeps every call and draws nothing. Widths are measured exactly as the PDF printer
// measures them.
class RecordingPrintPage : public PrintPage
{
public:
    using Hook = std::function<void(const PrintCall&)>;
    explicit RecordingPrintPage(std::shared_ptr<PrintedDocument> document, Hook onCall = {});
    ~RecordingPrintPage() override;

    void setFont(PrintFont font) override;
    void text(float x, float y, const QString& text) override;
    float textWidth(const QString& text) override;
    void line(float x, float y, float dx, float dy) override;
    void newPage() override;
    void endDocument() override;

    // The width a text has in a font, as the pages measure it.
    static float WidthOf(PrintFont font, const QString& text);

private:
    void keep(PrintCall call);

    std::shared_ptr<PrintedDocument> doc_;
    Hook onCall_;
    PrintFont font_ = PrintFont::Body;
};

// While it lives, every document the program prints goes to a recording page.
class PrintRecorder
{
public:
    PrintRecorder();
    ~PrintRecorder();
    PrintRecorder(const PrintRecorder&) = delete;
    PrintRecorder& operator=(const PrintRecorder&) = delete;

    const std::vector<std::shared_ptr<PrintedDocument>>& documents() const { return docs_; }
    int count() const { return int(docs_.size()); }
    // The last document; an empty one when nothing was printed.
    const PrintedDocument& last() const;
    void clear() { docs_.clear(); }

    // Runs at every call a document makes, after it is kept (to act in the middle of a document).
    void onCall(std::function<void(const PrintCall&)> f) { onCall_ = std::move(f); }

private:
    std::vector<std::shared_ptr<PrintedDocument>> docs_;
    std::function<void(const PrintCall&)> onCall_;
    PrintPageFactory previous_;
};

}  // namespace ms::test
