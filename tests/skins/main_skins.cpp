// The core skin tests: each class runs in turn.
#include <QCoreApplication>
#include <QtTest>

int ejecutarPruebaRes(int argc, char** argv);
int ejecutarPruebaRecursos(int argc, char** argv);
int ejecutarPruebaSkinIni(int argc, char** argv);
int ejecutarPruebaSkin(int argc, char** argv);

int main(int argc, char** argv) {
    // A single QCoreApplication is shared by every class run below.
    QCoreApplication app(argc, argv);
    int r = 0;
    // qExec returns a failure count, so OR-ing keeps the exit code nonzero once any class fails.
    r |= ejecutarPruebaRes(argc, argv);
    r |= ejecutarPruebaRecursos(argc, argv);
    r |= ejecutarPruebaSkinIni(argc, argv);
    r |= ejecutarPruebaSkin(argc, argv);
    return r;
}
