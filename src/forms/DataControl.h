#pragma once

#include "store/dao/Value.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;

namespace ms {

class ListBox;

namespace dao {
class Database;
}

// The data source control of a window (Data1, Data2, ...): a record source (a table name, a
// saved query's name or a statement with its parameter values) read into held rows by refresh,
// feeding the lists and combo boxes bound to it with one field of its rows, in the order the
// source returns them. It keeps its rows while its window is open; it holds no connection
// between two refreshes.
//
// The rows are the dynaset's, taken over whole, and a bound list box shows them as they are held:
// no copy of a row and no item per row. Refresh raises the layer's error (ms::RuntimeError); the
// window's handler reports it. The bound combo boxes are plain QComboBoxes, so the program's own
// combo box works too.
class DataControl : public QObject
{
    Q_OBJECT

public:
    explicit DataControl(const QString& objectName, QObject* parent = nullptr);
    ~DataControl() override;

    // The file's local path; empty (the default) means the program's database.
    void setDatabaseName(const QString& path) { databaseName_ = path; }
    QString databaseName() const { return databaseName_; }

    void setRecordSource(const QString& source, const dao::Params& params = {});
    QString recordSource() const { return source_; }

    // Opens the file, reads the record source into the held rows, closes the file and refills
    // the bound widgets. On failure the rows and widgets stay as they were. With widgets bound
    // already only their fields are read (a list of 30 000 order numbers needs no other field);
    // binding another field later reads the source whole again.
    void refresh();

    // Shows the field of every row in the widget (now, and after every refresh). An editable
    // combo keeps its typed text; a list-only combo keeps its choice when the text is still
    // listed, and otherwise has none. A list box is shown as a refresh leaves it: no row
    // chosen, its first rows in view.
    void setListField(QComboBox* box, const QString& field);
    void setListField(ListBox* list, const QString& field);

    // The held rows (none before the first refresh); of a control refreshed with widgets
    // bound, only their fields.
    long long recordCount() const;
    int fieldCount() const;
    const dao::Value& value(long long row, int field) const;
    // The texts of one field of every row (Null as empty text).
    QStringList fieldTexts(const QString& field);

    // A Long binary value of the first row of the table the record source names, read only where it
    // takes at most `mostBytes`, as Database::firstRowBytes reads it: no other row, and none of a
    // larger value (Null then). The held rows and the bound widgets stay as they are. Raises the
    // layer's error.
    dao::Value firstRowBytes(const QString& field, long long mostBytes) const;

    // The table whose rows the source lists. While a window is open, the rows of a table it lists
    // change only by its own writes, and by rows an import beside it adds (the menus open one
    // working window at a time): its resets after a write read only what the write changed.
    void setSourceTable(const QString& table) { sourceTable_ = table; }

    // The reset after a write of the window's own to the `written` tables: a source over one of
    // them is read again; one over another table keeps its rows unless rows were added to that
    // table since the last read, or the record source is another now. A reset after no write
    // (none given) reads the source again, as refresh does.
    void refreshAfterWrite(const std::optional<QStringList>& written);

    // What a write of the window's own did to one row of the source's table.
    struct RowChange
    {
        std::optional<QString> was;  // the text it was listed with; none when it was not listed
        std::optional<QString> is;   // the text it is listed with now; none when it is not
        bool added = false;          // a new row of the table, its row number the highest
    };
    // For a source that lists one field of its table's rows in the text order of the file, the
    // rows that tie on it in the order they were written (ORDER BY that field): puts the row in
    // the held rows and the bound widgets where a fresh read would list it, without reading the
    // source again, and leaves the lists as a refresh does. Where the held rows cannot tell the
    // place, the source is read again: rows added to the table meanwhile (by an import beside
    // the window); among texts equal to it but for the case of a letter A-Z (ordered as the rows
    // were written, which only the file knows), a text that comes where another reads otherwise
    // or leaves from rows of its text that do not stand in one run; a source read whole. Raises
    // the layer's error; the rows then stay as they were.
    void placeRow(const RowChange& change);

signals:
    void refreshed();

private:
    struct Held;
    // Lets go of rows no list shows any more: large ones when the window is idle, off its thread.
    static void release(std::shared_ptr<Held> held);

    struct Binding
    {
        QPointer<QComboBox> combo;
        QPointer<ListBox> list;
        QString field;
    };
    void fill(Binding& b);
    // The file the source is read from, opened: the one named, or the program's database.
    dao::Database openFile() const;
    // Reads the record source, only `fields` when some are named.
    void read(const QStringList& fields);
    bool holds(const QString& field) const;
    // The source table's highest row number now.
    long long sourceTableEnd() const;
    // The held row where a row of that text would come after its equals (or before them).
    long long placeOf(const dao::Value& text, bool afterEquals) const;
    // The row out of its place and into its new one; the source read again where the held rows
    // cannot tell the place.
    void moveRow(const RowChange& change);

    QString databaseName_;
    QString source_;
    dao::Params params_;
    std::shared_ptr<Held> held_;
    bool narrow_ = false;  // the rows hold the bound fields only
    std::vector<Binding> bindings_;
    QString sourceTable_;
    QString readSource_;           // the record source of the last read, and its values
    dao::Params readParams_;
    long long lastRowNumber_ = 0;  // the source table's highest row number at the last read
};

}  // namespace ms
