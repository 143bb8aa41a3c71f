// qveditor: the skin editor. The first argument, when given, is the skin
// package to open (the configuration dialog passes the selected skin).
#include "editor/UfrmEditor.h"
#include "entorno/UAplicacionBase.h"
#include "platform/Plataforma.h"
#include "screens/UdmIconos.h"
#include "screens/UfrmMensaje.h"
#include "skins/EntornoSkinAplicacion.h"
#include "screens/TraduccionesQt.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"qveditor"_s);
    qv::CargarTraduccionesQt(app);
    auto plataforma = qv::crearPlataforma(QCoreApplication::applicationDirPath());
    qv::TAplicacionBase base(*plataforma, QCoreApplication::applicationFilePath());
    qv::TdmIconos iconos;
    const qv::EntornoVentanas entorno{&base, &iconos};
    qv::TMensaje mensaje(entorno);
    qv::MensajesVentanas mensajes(mensaje);
    qv::TEntornoSkinAplicacion entornoSkin(base, &mensajes);
    const QStringList args = QCoreApplication::arguments();
    auto* ventana = qv::TfrmBase::Crear<qv::TfrmEditor>(entorno, entornoSkin, args.size() > 1 ? args.at(1) : QString());
    ventana->show();
    return QApplication::exec();
}
