#pragma once
// What a customer's session runs, kept together in a control group of its
// own (cgroup v2) under the guardian's: a program goes in before its exec
// goes on, and everything it starts is born inside, however it was started
// (a double fork, setsid, a daemon of its own). At the end of the session
// the whole group is killed at once.
#include <sys/types.h>

#include <QString>

namespace qv::guardian {

class ContenedorSesion {
public:
    // The guardian's own control group, where it may make children (its
    // unit delegates it); empty without a cgroup v2 hierarchy.
    static QString BasePropia();
    // Where the cgroup v2 hierarchy is mounted; empty without one.
    static QString Montaje();

    ContenedorSesion(QString base, uid_t uid);

    // Creates the group; false with the reason.
    bool Preparar(QString* error);
    const QString& Carpeta() const { return carpeta_; }
    // The group as /proc/<pid>/cgroup names it.
    QString GrupoControl() const;
    // Kills every process in it; how many there were.
    int Vaciar();
    // The ids in it now.
    QList<pid_t> Procesos() const;
    // Removes the group once it is empty.
    void Quitar();

private:
    QString carpeta_;
};

}  // namespace qv::guardian
