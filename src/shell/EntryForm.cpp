#include "shell/EntryForm.h"

#include "platform/DatePicker.h"
#include "platform/Events.h"
#include "platform/Focus.h"
#include "platform/KeyPress.h"
#include "platform/Values.h"
#include "shell/Moduqarnix.h"
#include "store/dao/Recordset.h"

namespace ms {

void EntryForm::enterKeys(QWidget* box, std::function<void()> onEnter, Blank blank)
{
    onKeyPress(box, [blank, onEnter = std::move(onEnter)](int& keyAscii) {
        if (keyAscii == key::Blank && blank == Blank::Swallow) {
            keyAscii = 0;
        } else if (keyAscii == key::Enter) {
            keyAscii = 0;
            onEnter();
        }
    });
}

void EntryForm::swallowBlank(QWidget* box)
{
    onKeyPress(box, [](int& keyAscii) {
        if (keyAscii == key::Blank)
            keyAscii = 0;
    });
}

void EntryForm::moveTo(QWidget* box, Selection selection)
{
    switch (selection.kind) {
    case Selection::Kind::All: SelectAll(box); break;
    case Selection::Kind::First: SelectFirst(box, selection.count); break;
    case Selection::Kind::None: break;
    }
    SetFocus(box);
}

bool EntryForm::reject(QWidget* box, const QString& message, int style, Selection selection)
{
    MsgBox(message, style, QString());
    if (box)
        moveTo(box, selection);
    return false;
}

bool EntryForm::confirm(const QString& question, int style)
{
    return MsgBox(question, style, QString()) == mb::Yes;
}

void EntryForm::loadFields(const dao::Recordset& rs, const std::vector<FieldBinding>& fields)
{
    for (const FieldBinding& f : fields) {
        const dao::Value v = rs.value(f.column);
        switch (f.kind) {
        case FieldBinding::Kind::Date:
            static_cast<DatePicker*>(f.box)->SetValue(v.toDate());
            break;
        case FieldBinding::Kind::UpperText:
            SetText(f.box, UCase(v.toText()));
            break;
        case FieldBinding::Kind::Text:
        case FieldBinding::Kind::Choice:
            SetText(f.box, v.isNull() ? QString() : v.toText());
            break;
        }
    }
}

void EntryForm::storeFields(dao::Recordset& rs, const std::vector<FieldBinding>& fields)
{
    for (const FieldBinding& f : fields) {
        switch (f.kind) {
        case FieldBinding::Kind::Date:
            rs.setValue(f.column, static_cast<DatePicker*>(f.box)->Value());
            break;
        case FieldBinding::Kind::UpperText:
            rs.setValue(f.column, UCase(Trim(Text(f.box))));
            break;
        case FieldBinding::Kind::Text:
        case FieldBinding::Kind::Choice:
            rs.setValue(f.column, Trim(Text(f.box)));
            break;
        }
    }
}

void EntryForm::exitToMenus()
{
    DoEvents();
    Unload();
    DoEvents();
    Moduqarnix::MenuByLevel();
}

void EntryForm::showHelp(const QString& key) { Moduqarnix::ShowHelp(this, key); }

}  // namespace ms
