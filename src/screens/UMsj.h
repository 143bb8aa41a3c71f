#pragma once
// The standard message box, as the system's own message boxes are: eight
// kinds with fixed captions, buttons and icons, answering with the Windows
// result codes (1 OK, 2 Cancel, 6 Yes, 7 No).
#include <QString>

namespace qv {

class TMsj {
public:
    // Kinds: 0 "Error" OK; 1 "Información" OK; 2 "Confirmación" OK/Cancel;
    // 3 the same with Cancel as default; 4 "Confirmación" Yes/No; 5 the same
    // with No as default; 6 "Advertencia" OK; 7 "Confirmación" Yes/No/Cancel.
    // Any other kind shows nothing and returns 0.
    static int Mostrar(const QString& texto, int tipo);
    // Caption of a kind; empty for unknown kinds.
    static QString Titulo(int tipo);
};

}  // namespace qv
