#include "core/ShellOpen.h"

#include <QProcess>

namespace ms {

namespace {
ShellOpenHandler& handler()
{
    static ShellOpenHandler h;
    return h;
}
}  // namespace

void SetShellOpenHandler(ShellOpenHandler h) { handler() = std::move(h); }

QUrl MailToUrl(const QString& address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // Decoded: every character of the address is data, encoded where the URL syntax needs it.
    url.setPath(address, QUrl::DecodedMode);
    return url;
}

bool OpenMailTo(const QString& address)
{
    const QUrl url = MailToUrl(address);
    if (handler())
        return handler()(url);
    // No shell: the encoded address reaches the opener as one argument, whatever it holds.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromLatin1(url.toEncoded())});
}

}  // namespace ms
