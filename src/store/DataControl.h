#pragma once

#include "store/dao/Recordset.h"
#include "store/dao/Value.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QComboBox;
class QListWidget;

namespace ms {

// The data source control of a window (Data1, Data2, ...): a record source (a table name, a
// saved query's name or a statement with its parameter values) read into a held dynaset by
// Refresh, feeding the lists and combo boxes bound to it with one field of its rows, in the
// order the source returns them. It keeps its rows while its window is open; it holds no
// connection between two refreshes.
//
// Refresh raises the layer's error (ms::RuntimeError); the window's handler reports it. The
// bound widgets are plain QComboBox / QListWidget, so the program's own combo box works too.
class DataControl : public QObject
{
    Q_OBJECT

public:
    explicit DataControl(const QString& objectName, QObject* parent = nullptr);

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
    // listed, and otherwise has none.
    void setListField(QComboBox* box, const QString& field);
    void setListField(QListWidget* list, const QString& field);

    // The held rows (a dynaset; empty before the first refresh). Of a control refreshed with
    // widgets bound, only their fields.
    dao::Recordset& recordset() { return rows_; }
    long long recordCount() const { return rows_.isOpen() ? rows_.recordCount() : 0; }
    // The texts of one field of every row (Null as empty text).
    QStringList fieldTexts(const QString& field);

signals:
    void refreshed();

private:
    struct Binding
    {
        QPointer<QComboBox> combo;
        QPointer<QListWidget> list;
        QString field;
    };
    void fill(Binding& b);
    // Reads the record source, only `fields` when some are named.
    void read(const QStringList& fields);
    bool holds(const QString& field) const;

    QString databaseName_;
    QString source_;
    dao::Params params_;
    dao::Recordset rows_;
    bool narrow_ = false;  // the rows hold the bound fields only
    std::vector<Binding> bindings_;
};

}  // namespace ms
