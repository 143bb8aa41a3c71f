#pragma once
// The guardian's events, one line each, on standard error: systemd puts them
// in the journal with the unit's name and the time.
#include <QString>

namespace qv::guardian {

void Anotar(const QString& linea);

}  // namespace qv::guardian
