#pragma once
// The launcher's side: a login session of a prepared account tells the
// guardian that it is graphical and active, with the variables a client
// started in it needs.
#include <QString>

namespace qv::guardian {

// Sends SESION with this process's environment and waits for the answer;
// false with the reason when there is no guardian or it refuses.
bool AvisarSesion(const QString& socket, QString* error, int esperaMs = 5000);

}  // namespace qv::guardian
