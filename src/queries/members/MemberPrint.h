#pragma once

#include "documents/MemberDocument.h"
#include "store/DbAccess.h"
#include "store/SavedQuery.h"

#include <QDate>

#include <functional>

class QWidget;

namespace ms {

// The print of a member document from a member query window: "确认打印吗？", every saved query
// purged, the member the window shows checked by code and name through "001", what else the
// document needs read on the open file, the shop's details, the file closed, the document, the
// window's reset. A refusal shows its message and prints nothing; a failure of the file or the
// printer shows the window's error box and the arrow and leaves the window as it was.
struct MemberPrint
{
    // The code box: selected and focused when code and name do not belong together.
    QWidget* codeBox = nullptr;
    // The code-and-name check, stored as "001": no row refuses the print.
    QString memberStatement;
    dao::Params memberValues;
    // A check after the Yes and before the file is opened; false refuses as a mismatch.
    std::function<bool()> sameMember = {};
    // Read on the open file after the check (the member's points), handed to the print.
    std::function<QString(dao::Database& db)> gather = {};
    std::function<void(const MemberDocument::Shop& shop, const QString& gathered)> print;
    // After the document: the window's reset; then the code box gets the focus.
    std::function<void()> reset;
    DbErrorBox errorBox = DbErrorBox::A;

    // True when the document was printed and the window reset.
    bool run() const;

    // The period a document prints: the two days "yyyy-m-d" with "/" between.
    static QString period(const QDate& from, const QDate& to);
};

}  // namespace ms
