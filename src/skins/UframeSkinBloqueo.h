#pragma once
// The lock-screen frame: background, terminal number, contact line, the two
// entries and the "Aceptar" and "Cancelar" skin buttons.
#include "skins/UframeSkinBase.h"

class QLineEdit;

namespace qv {

class TframeSkinBloqueo : public TframeSkinBase {
    Q_OBJECT
public:
    explicit TframeSkinBloqueo(QWidget* padre = nullptr);

    void CargarDemo(const QImage& imagen = QImage()) override;
    void Ordenar() override;

    // Both entries enabled with the window colour, or disabled in silver.
    void HabilitarEntradas(bool si);
    // The lock screen's height fix: at a screen exactly 768 high, when the
    // skin's password height differs from the entry's, both entries become
    // their skin heights + 5.
    void AlturasEntradas(int altoPantalla, int altoPassword, int altoUsuario);

    QLineEdit* edtIntroducirUsuario() const { return usuario_; }
    QLineEdit* edtIntroducirPassword() const { return password_; }
    TQVBevel* btnAceptar() const { return aceptar_; }
    TQVBevel* btnCancelar() const { return cancelar_; }
    TEtiquetaSombra* jvlblNumTerminal() const { return numTerminal_; }
    TEtiquetaSombra* jvlblEmpresaBloqueo() const { return empresa_; }

private:
    QLineEdit* usuario_;
    QLineEdit* password_;
    TQVBevel* aceptar_;
    TQVBevel* cancelar_;
    TEtiquetaSombra* numTerminal_;
    TEtiquetaSombra* empresa_;
};

}  // namespace qv
