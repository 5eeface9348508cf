#include <QCoreApplication>
#include <QTextStream>

#include "tabulorversion.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    err << "usage: tabulor-cli <command> ...\n";
    return 2;
}
