/*
 * Empties the system clipboard, unless a test handler is installed, which then runs in its place.
 */
#include "widgets/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace ms {

namespace {
std::function<void()>& handler()
{
    static std::function<void()> h;
    return h;
}
}  // namespace

void SetClearClipboardHandler(std::function<void()> h) { handler() = std::move(h); }

void ClearClipboard()
{
    if (handler()) {
        handler()();
        return;
    }
    // Only a GUI application has a clipboard; in a core-only application nothing is cleared.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}

}  // namespace ms
