#pragma once
// A desktop of the test's own: Xvfb on a free display, openbox, and the
// programs the test asks for (a panel, a terminal), never the desktop the
// test runs on. Everything it starts ends with it, even when the test
// crashes. Where Xvfb or openbox is missing or does not come up, arrancar
// answers false with the reason, so the caller can skip.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <list>

namespace qv::prueba {

class ServidorXPrueba {
public:
    ~ServidorXPrueba() { parar(); }
    // Xvfb and openbox. extra: Xvfb arguments beyond the screen size.
    bool arrancar(const QStringList& extra = {});
    // Xvfb alone, for tests that bring their own window manager or none.
    bool arrancarPantalla(const QStringList& extra = {});
    void parar();
    const QByteArray& pantalla() const { return pantalla_; }
    QString motivo;
    // The environment of the programs on this display (DISPLAY, a home of
    // their own).
    QProcessEnvironment entorno() const;
    // Starts a program on the display; false when it cannot run.
    bool lanzar(const QString& programa, const QStringList& argumentos, const QString& carpeta = {});
    // Runs a short program on the display to its end; its standard output.
    QByteArray ejecutar(const QString& programa, const QStringList& argumentos, int* estado = nullptr);
    QString carpeta() const { return casa_.path(); }

private:
    QTemporaryDir casa_;
    QProcess xvfb_;
    std::list<QProcess> programas_;
    QByteArray pantalla_;
};

// Generous: the window manager answers asynchronously and the machine may be slow.
constexpr int kEsperaX = 30000;

}  // namespace qv::prueba
