// dozazazezu: shows one message from the cafe's administrator.
#include "platform/Plataforma.h"
#include "popup/Mensaje.h"

#include <QApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
    // Taken before QApplication, which removes the arguments it knows
    // (-style, -platform...): the message is every argument as given.
    QStringList argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    std::optional<QString> linea;
    if (qEnvironmentVariableIsSet("QV_LINEA_ORDENES"))
        linea = qEnvironmentVariable("QV_LINEA_ORDENES");
    // Programs this one might start must not take the string for theirs.
    qunsetenv("QV_LINEA_ORDENES");
    const bool minimizado = qEnvironmentVariable("QV_MOSTRAR") == u"minimizado"_s;
    qunsetenv("QV_MOSTRAR");

    QApplication app(argc, argv);
    std::unique_ptr<qv::Plataforma> plataforma =
        qv::crearPlataforma(QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
    qv::Mensaje ventana(qv::MensajeDeArgumentos(argumentos, linea), &plataforma->ventanas());
    if (minimizado)
        ventana.showMinimized();
    else
        ventana.show();
    return app.exec();
}
