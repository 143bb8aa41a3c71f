#pragma once
// The menu frame of the session screen: names, time and credit, the list of
// games or programs with its description area, four quick-access slots,
// news, volume and the menu's skin buttons.
#include "skins/UframeSkinBase.h"

#include <QIcon>
#include <QList>
#include <functional>

class QSlider;
class QTimer;
class QTreeWidget;

namespace qv {

class TframeSkinSeleccion : public TframeSkinBase {
    Q_OBJECT
public:
    explicit TframeSkinSeleccion(QWidget* padre = nullptr);

    void CargarDemo(const QImage& imagen = QImage()) override;
    void Ordenar() override;

    void fijarBono(const QString& t);
    void fijarBonoTexto(const QString& t);
    void fijarLocal(const QString& t);
    void fijarNombreUsuario(const QString& t);
    void fijarTiempo(const QString& t);
    void fijarTiempoTexto(const QString& t);
    void fijarImagenTexto(const QString& t);

    int volumen() const;
    void fijarVolumen(int posicion);
    // "Vol %d%%"
    void fijarVolumenTexto(int porcentaje);

    // 0 none (list hidden), 1 games, 2 programs.
    int filtro() const { return filtro_; }
    void fijarFiltro(int v);

    // Shown only while the list is visible and a row is selected; hides
    // itself when tmrImagen fires.
    void MostrarDescripcion();
    void OcultarDescripcion();
    bool descripcionVisible() const;

    QTreeWidget* lvwApps() const { return lista_; }
    // The selected row, or -1.
    int filaSeleccionada() const;
    void VaciarLista();
    // Returns the new row's index.
    int AnadirFila(const QString& texto, int indiceImagen);
    // Empties rows and columns, adds the one column "Aplicaciones", sets the
    // small images and clears the quick-access slots.
    void PrepararLista(const QList<QIcon>& imagenes);
    // The picture file, or nothing when it does not exist.
    void CargarImagenDescripcion(const QString& ruta);
    void MostrarNoticias(const QStringList& lineas, const QString& enlace);

    // Quick-access slots 1 to 4: what they start, their caption and icon.
    QString accesoDirecto(int slot) const;
    void fijarAccesoDirecto(int slot, const QString& ejecutable, const QString& texto, const QIcon& icono);
    void VaciarAccesosDirectos();

    TQVBevel* boton(const QString& nombre) const;
    QSlider* tbrVolumen() const { return volumen_; }
    QTimer* tmrImagen() const { return tmrImagen_; }

    // Icons of the icon catalogue by number and size (the folders button
    // shows icon 301 at 48 pixels); a plain folder icon when unset.
    std::function<QPixmap(int numero, int tamano)> iconos;
    // Where the demonstration takes its programs from.
    QString carpetaDemo;

private:
    TEtiquetaSombra* etiqueta(const QString& nombre) const;

    QTreeWidget* lista_;
    QSlider* volumen_;
    QTimer* tmrImagen_;
    int filtro_ = 0;
    QList<QIcon> imagenesLista_;
    QString accesos_[4];
};

}  // namespace qv
