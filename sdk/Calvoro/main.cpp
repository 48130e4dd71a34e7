// Calvoro: stand-in of the intercom program the client keeps running (see CalvoroStandIn.h).

#include "CalvoroStandIn.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    CalvoroStandIn program(argc - 1);
    return app.exec();
}
