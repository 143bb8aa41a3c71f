/*
 * Filters a file chooser's model down to folders and files that can be started. On Windows that
 * means the .exe suffix; elsewhere it means desktop entries or executable regular files. Folders
 * always pass so the user can still navigate.
 */
#include "admin/FiltroProgramas.h"

#include "entorno/EntradaEscritorio.h"

#include <QFileInfo>
#include <QFileSystemModel>

using namespace Qt::StringLiterals;

namespace qv {

bool TFiltroProgramas::EsPrograma(const QString& ruta) {
    const QFileInfo f(ruta);
    if (f.isDir())
        return true;
#ifdef Q_OS_WIN
    return f.suffix().compare(u"exe"_s, Qt::CaseInsensitive) == 0;
#else
    return TEntradaEscritorio::EsEntrada(ruta) || (f.isFile() && f.isExecutable());
#endif
}

bool TFiltroProgramas::filterAcceptsRow(int fila, const QModelIndex& padre) const {
    const auto* archivos = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Without a file system model there is no path to test, so every row is kept.
    if (!archivos)
        return true;
    return EsPrograma(archivos->filePath(archivos->index(fila, 0, padre)));
}

}  // namespace qv
