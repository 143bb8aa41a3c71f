#pragma once
// Which Windows the system reports, as flags the lockdown branches on.
#include "platform/Sistema.h"
#include "platform/Tipos.h"

#include <QString>

namespace qv {

class TWindowsVersion {
public:
    explicit TWindowsVersion(Sistema& sistema);
    explicit TWindowsVersion(const VersionWindows& version);

    bool Win95() const { return win95_; }
    bool Win98() const { return win98_; }  // ME too
    bool WinME() const { return winME_; }
    bool WinNT4() const { return winNT4_; }
    bool Win2000() const { return win2000_; }
    bool WinXP() const { return winXP_; }
    bool Win9x() const { return plataforma9x_; }  // platform 1
    bool WinNT() const { return plataformaNT_; }  // platform 2
    // 95, 98 and ME are one family; anything else counts as NT.
    bool Familia9x() const { return plataforma9x_; }

    // The system's own name when it gives one (a Linux desktop names itself),
    // else "Windows " followed by the matching version texts.
    const QString& Nombre() const { return nombre_; }
    const VersionWindows& version() const { return version_; }

private:
    VersionWindows version_;
    bool win95_ = false, win98_ = false, winME_ = false;
    bool winNT4_ = false, win2000_ = false, winXP_ = false;
    bool plataforma9x_ = false, plataformaNT_ = false;
    QString nombre_;
};

}  // namespace qv
