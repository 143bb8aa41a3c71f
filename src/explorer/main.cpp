// The shared-folder explorer: one instance per user; a second start brings
// the running one to the front and ends.
#include "aplicacion/InstanciaUnica.h"
#include "base/Excepciones.h"
#include "explorer/UfrmPrincipal.h"
#include "platform/Plataforma.h"
#include "screens/UMsj.h"
#include "screens/UdmIconos.h"
#include "screens/TraduccionesQt.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
    // The show mode is read before QApplication is built and used at the end to show the window
    // minimised, maximised or normal.
    const qv::ModoMostrar modo = qv::TomarModoMostrar();
    QApplication app(argc, argv);
    QApplication::setApplicationName(qv::explorador::TfrmPrincipal::Titulo());
    qv::CargarTraduccionesQt(app);

    // Its own lock and socket, apart from the client's.
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // When no runtime folder is available, the lock and socket go in the temp folder.
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    qv::InstanciaUnica instancia(QDir(runtime).filePath(u"QVExplorador"_s));
    // When another instance holds the lock, this start exits with 0, not an error.
    if (!instancia.Adquirir())
        return 0;

    QApplication::setApplicationDisplayName(qv::explorador::TfrmPrincipal::Titulo());
    auto plataforma = qv::crearPlataforma(QCoreApplication::applicationDirPath());
    qv::TdmIconos iconos;
    const qv::EntornoVentanas entorno{nullptr, &iconos};
    const QStringList args = QCoreApplication::arguments();
    qv::explorador::TfrmPrincipal* ventana = nullptr;
    try {
        // The first command-line argument, if there is one, becomes the root. A folder that does
        // not exist raises EError, which is shown in a message box, and the process exits with 1.
        ventana = qv::TfrmBase::Crear<qv::explorador::TfrmPrincipal>(entorno, *plataforma,
                                                                     args.size() > 1 ? args.at(1) : QString());
    } catch (const qv::EError& e) {
        qv::TMsj::Mostrar(e.mensaje(), 0);
        return 1;
    }
    // Later starts signal the lock holder, and that signal raises this window.
    QObject::connect(&instancia, &qv::InstanciaUnica::traerAlFrente, ventana,
                     &qv::explorador::TfrmPrincipal::TraerAlFrente);
    // Closing the window ends the event loop, and exec's result is the exit code.
    QObject::connect(ventana, &QDialog::finished, &app, &QCoreApplication::quit);
    if (modo == qv::ModoMostrar::Minimizado)
        ventana->showMinimized();
    else if (modo == qv::ModoMostrar::Maximizado)
        ventana->showMaximized();
    else
        ventana->show();
    const int r = app.exec();
    return r;
}
