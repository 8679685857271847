#pragma once

#include <QString>

namespace ms::test {

// Runs statements on the program's database file with the engine itself, past the layer: for
// what the layer never makes, such as a trigger that makes a chosen write fail midway through a
// posting. Fails the test when the engine refuses them.
//   ExecRawSql("CREATE TRIGGER fail BEFORE UPDATE ON hw04 BEGIN SELECT RAISE(ABORT, 'injected'); END");
void ExecRawSql(const QString& statements);

}  // namespace ms::test
