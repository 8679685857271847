#include "platform/ShellOpen.h"

#include "platform/RuntimeError.h"

#include <QDesktopServices>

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

void OpenMailTo(const QString& address)
{
    const QUrl url = MailToUrl(address);
    const bool opened = handler() ? handler()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        throw RuntimeError(err::ShellOpenFailed, QStringLiteral("没有找到可以打开电子信箱地址的邮件程序"));
}

}  // namespace ms
