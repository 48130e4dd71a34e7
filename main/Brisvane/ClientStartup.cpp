#include "ClientStartup.h"

#include <QApplication>

namespace ClientStartup {
int Run(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return 0;
}
} // namespace ClientStartup
