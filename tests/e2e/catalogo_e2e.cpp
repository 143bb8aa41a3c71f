// catalogo_e2e FOLDER NAME PROGRAM [MINIMUM_AGE]: adds a program to the
// catalogue of an installed terminal that is not running, as the cafe's
// staff would in the client's settings, and marks the terminal configured.
// For the shell-driven end-to-end tests.
#include "db/Consulta.h"
#include "e2e/TerminalE2E.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4) {
        std::fprintf(stderr, "uso: catalogo_e2e CARPETA NOMBRE PROGRAMA [EDAD]\n");
        return 2;
    }
    const int edad = a.size() > 4 ? a[4].toInt() : 3;
    try {
        const BaseDatosE2E b(QDir(a[1]).filePath(u"QVTerminales"_s));
        TConsulta(b, u"update Configuracion set EsNecesarioConfigurar = 0"_s).Ejecutar();
        TConsulta q(b, u"select coalesce(max(ID), 0) + 1 as N from Aplicacion"_s);
        const int id = q.Siguiente() ? q.Entero(u"N"_s) : 1;
        TConsulta(b,
                  u"insert into Aplicacion (ID, Nombre, Descrip, ImagenRuta, AccesoDirectoMostrar, "
                  "AccesoDirectoIdx, AccesoDirectoTexto) values (:id, :n, :n, '', -1, :id, :n)"_s)
            .Parametro(u"id"_s, id)
            .Parametro(u"n"_s, a[2])
            .Ejecutar();
        TConsulta(b,
                  u"insert into AplicacionAux (ID, IDAplicacion, NombreVentana, RutaExe, TipoCierre, "
                  "Visible, Edad, Tipo, Params) values (:id, :id, '', :r, 0, -1, :e, 0, '')"_s)
            .Parametro(u"id"_s, id)
            .Parametro(u"r"_s, a[3])
            .Parametro(u"e"_s, edad - 3)
            .Ejecutar();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "catalogo_e2e: %s\n", e.what());
        return 1;
    }
    return 0;
}
