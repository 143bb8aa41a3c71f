// The skin tests that need widgets: each class runs in turn.
#include <QApplication>
#include <QtTest>

int ejecutarPruebaAplicar(int argc, char** argv);
int ejecutarPruebaFrames(int argc, char** argv);
int ejecutarPruebaCapturas(int argc, char** argv);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int r = 0;
    r |= ejecutarPruebaAplicar(argc, argv);
    r |= ejecutarPruebaFrames(argc, argv);
    r |= ejecutarPruebaCapturas(argc, argv);
    return r;
}
