#pragma once

#include "support/WorkbookFixture.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace ms::test {

// What tests make hostile workbooks of: a sheet's rows in the package of a one-sheet fixture
// book, and the records of a BIFF stream found by their type.

// content.xml of an .ods whose one table ("Sheet1") holds these rows.
QByteArray OdsContent(const QByteArray& rows);
// A worksheet part of an .xlsx holding these rows.
QByteArray XlsxSheet(const QByteArray& rows);
// The package of a one-sheet fixture book ("x" in A1) with one part replaced, written to path.
QString WritePackage(FixtureFormat format, const QString& path, const QString& part, const QByteArray& content);
QString WriteBytes(const QString& path, const QByteArray& bytes);
QByteArray Repeated(const QByteArray& piece, qsizetype times);

// The offset of the first record of a type at or after `from` (a record's start) in a BIFF
// stream; -1 when there is none.
qsizetype FindRecord(const QByteArray& stream, uint16_t type, qsizetype from = 0);
// The offset just past a record.
qsizetype RecordEnd(const QByteArray& stream, qsizetype at);

}  // namespace ms::test
