// dozazazezu: shows one message from the cafe's administrator.
#include "platform/Plataforma.h"
#include "popup/Mensaje.h"
#include "platform/Ventanas.h"
#include "screens/TraduccionesQt.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char* argv[]) {
    // Every argument is the administrator's text. Qt takes the options it
    // knows out of the arguments it is given, and an unknown "-platform"
    // ends the program, so it sees the program's name only.
    const QString mensaje = qv::MensajeDeArgumentos(argc, argv);
    const qv::ModoMostrar modo = qv::TomarModoMostrar();
    int argcQt = argc > 0 ? 1 : 0;
    QApplication app(argcQt, argv);
    qv::CargarTraduccionesQt(app);

    std::unique_ptr<qv::Plataforma> plataforma =
        qv::crearPlataforma(QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
    qv::Mensaje ventana(mensaje, &plataforma->ventanas());
    QApplication::setWindowIcon(ventana.windowIcon());
    ventana.Mostrar(modo);
    return app.exec();
}
