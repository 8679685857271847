#include "shell/Moduqarnix.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

namespace ms::Moduqarnix {

int Main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow main;
    main.setObjectName(QStringLiteral("MdiFkvhy"));
    main.setWindowTitle(QStringLiteral("Korvan会员消费系统"));
    main.setCentralWidget(new QMdiArea(&main));
    main.resize(1024, 700);
    main.show();
    return app.exec();
}

}  // namespace ms::Moduqarnix
