// The explorer: its root (letter case, special names, errors), the folder
// list from the registry store, confinement to the root, refused renames and
// Backspace, and the program's single instance.
#include "base/Excepciones.h"
#include "comun/CarpetaPrueba.h"
#include "entorno/UAplicacionBase.h"
#include "entorno/UFicheroIni.h"
#include "explorer/RutaConfinada.h"
#include "explorer/UfrmPrincipal.h"
#include "platform/Plataforma.h"
#include "screens/UdmIconos.h"
#include "platform/Registro.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QProcess>
#include <QStatusBar>
#include <QTreeView>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv;
using qv::explorador::TfrmPrincipal;

// Qt Test object: QtTest calls init before every test slot and cleanup after it, so each test gets
// a fresh scratch folder, simulated platform and icon module, and no state carries over between
// tests.
class PruebaExplorador : public QObject {
    Q_OBJECT

    std::unique_ptr<prueba::CarpetaPrueba> carpeta_;
    std::unique_ptr<Plataforma> plataforma_;
    std::unique_ptr<TdmIconos> iconos_;
    // Canonical paths of Descargas (the root used by most tests) and of Secreto, a sibling that
    // lies outside that root.
    QString raiz_, fuera_;

    // Any exception raised while the window is built, such as the EError for a missing root,
    // reaches the caller of crear.
    std::unique_ptr<TfrmPrincipal> crear(const QString& argumento) {
        std::unique_ptr<TfrmPrincipal> v(
            TfrmBase::Crear<TfrmPrincipal>(EntornoVentanas{nullptr, iconos_.get()}, *plataforma_, argumento));
        v->SetLiberarAlCerrar(false);
        return v;
    }
    // Writes the list into Config.ini in the scratch folder and exports it to the platform's
    // registry, where a window built afterwards finds it as the combo entries after the root. A
    // failing QVERIFY here returns only from this helper, but the test is still marked failed.
    void exportar(const QStringList& carpetas) {
        TFicheroIni ini(u"x"_s, carpeta_->archivo(u"Config.ini"_s));
        ini.Carpetas = carpetas;
        QVERIFY(ini.ExportarCarpetas(plataforma_->registro()));
    }

private slots:
    void init() {
        qputenv("QV_PLATAFORMA", "simulada");
        carpeta_ = std::make_unique<prueba::CarpetaPrueba>();
        plataforma_ = crearPlataforma(carpeta_->ruta());
        iconos_ = std::make_unique<TdmIconos>();
        QDir d(carpeta_->ruta());
        // Tree used by every test: Descargas/Juegos/Partidas, an empty Descargas/leeme.txt, and
        // Secreto outside Descargas.
        d.mkpath(u"Descargas/Juegos/Partidas"_s);
        d.mkpath(u"Secreto"_s);
        QFile f(d.filePath(u"Descargas/leeme.txt"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // canonicalFilePath resolves any symlinks in the scratch path, so these values can be
        // compared directly with what Raiz() and the models report.
        raiz_ = QFileInfo(d.filePath(u"Descargas"_s)).canonicalFilePath();
        fuera_ = QFileInfo(d.filePath(u"Secreto"_s)).canonicalFilePath();
    }
    // Objects are released in the reverse order of creation, so the scratch folder goes last.
    void cleanup() {
        iconos_.reset();
        plataforma_.reset();
        carpeta_.reset();
    }

    void raizConOtraCaja_data() {
        QTest::addColumn<QString>("argumento");
        QTest::newRow("exacta") << u"Descargas"_s;
        QTest::newRow("minusculas") << u"descargas"_s;
        QTest::newRow("mayusculas con barra final") << u"DESCARGAS/"_s;
    }
    // With any of the three spellings, the root must come back as the canonical raiz_. Entry 0 of
    // the combo shows it with native separators.
    void raizConOtraCaja() {
        QFETCH(QString, argumento);
        auto v = crear(carpeta_->ruta() + u'/' + argumento);
        QCOMPARE(v->Raiz(), raiz_);
        QCOMPARE(v->cbDirs->itemText(0), QDir::toNativeSeparators(raiz_));
    }

    // The error message quotes the path exactly as it was given.
    void raizInexistente() {
        const QString ruta = carpeta_->archivo(u"NoHay"_s);
        try {
            crear(ruta);
            QFAIL("no error");
        } catch (const EError& e) {
            QCOMPARE(e.mensaje(), u"El directorio \"%1\" no existe."_s.arg(ruta));
        }
        // A name starting with "rf" that is no special folder is refused too.
        QVERIFY_THROWS_EXCEPTION(EError, crear(u"rfNoExiste"_s));
    }

    void listaDeCarpetas_data() {
        QTest::addColumn<QStringList>("compartidas");
        QTest::newRow("ninguna") << QStringList();
        QTest::newRow("dos") << QStringList{u"/srv/Musica"_s, u"/srv/Fotos"_s};
    }
    // With no shared folders the combo holds only the root and is hidden together with its label.
    // With two it holds three entries, the exported ones at 1 and 2 in export order, and entry 0
    // stays selected.
    void listaDeCarpetas() {
        QFETCH(QStringList, compartidas);
        if (!compartidas.isEmpty())
            exportar(compartidas);
        auto v = crear(raiz_);
        QCOMPARE(v->cbDirs->count(), 1 + compartidas.size());
        for (int i = 0; i < compartidas.size(); ++i)
            QCOMPARE(v->cbDirs->itemText(i + 1), compartidas[i]);
        QCOMPARE(v->cbDirs->isVisibleTo(v.get()), !compartidas.isEmpty());
        QCOMPARE(v->lblDirs->isVisibleTo(v.get()), !compartidas.isEmpty());
        QCOMPARE(v->cbDirs->currentIndex(), 0);
        QCOMPARE(v->Raiz(), raiz_);
    }

    // Entry 1 is fuera_, an existing folder, so activating it moves the root there. Entry 2 names
    // a folder that was never created, so activating it reports through alError and leaves the
    // root alone.
    void elegirCarpetaDeLaLista() {
        exportar({fuera_, carpeta_->archivo(u"Borrada"_s)});
        auto v = crear(raiz_);
        QStringList errores;
        v->alError = [&](const QString& t) { errores << t; };
        v->cbDirs->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which QComboBox sends only on user interaction,
        // so the signal is emitted by hand.
        emit v->cbDirs->activated(1);
        QCOMPARE(v->Raiz(), fuera_);
        emit v->cbDirs->activated(2);
        QCOMPARE(errores, QStringList{u"El directorio \"%1\" no existe."_s.arg(carpeta_->archivo(u"Borrada"_s))});
        QCOMPARE(v->Raiz(), fuera_);  // unchanged
    }

    // Inside means the root or below it, by whole path parts: a sibling whose
    // name begins with the root's is outside.
    void dentroDeRaiz_data() {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<bool>("dentro");
        QTest::newRow("la raíz") << u"Descargas"_s << true;
        QTest::newRow("la raíz con barra") << u"Descargas/"_s << true;
        QTest::newRow("debajo") << u"Descargas/Juegos/Partidas"_s << true;
        QTest::newRow("hermana con el mismo principio") << u"DescargasX"_s << false;
        QTest::newRow("debajo de la hermana") << u"DescargasX/Juegos"_s << false;
        QTest::newRow("a la hermana desde dentro") << u"Descargas/../DescargasX"_s << false;
        QTest::newRow("archivo con el mismo principio") << u"Descargas.txt"_s << false;
        // "." resolves to the scratch folder, the parent of the root.
        QTest::newRow("la carpeta de encima") << u"."_s << false;
    }
    // DescargasX/Juegos and Descargas.txt are created on disk first, so the sibling rows name real
    // paths that share the root's prefix.
    void dentroDeRaiz() {
        QFETCH(QString, ruta);
        QFETCH(bool, dentro);
        QDir d(carpeta_->ruta());
        QVERIFY(d.mkpath(u"DescargasX/Juegos"_s));
        QFile f(d.filePath(u"Descargas.txt"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(explorador::DentroDeRaiz(raiz_, d.filePath(ruta)), dentro);
    }

    void noSaleDeLaRaiz() {
        // atajo is a symlink inside the root that leads to fuera_, outside it.
        QVERIFY(QFile::link(fuera_, raiz_ + u"/atajo"_s));
        QVERIFY(QDir(carpeta_->ruta()).mkpath(u"DescargasX"_s));
        auto v = crear(raiz_);
        // Neither tree nor list can show anything above the root.
        auto* mc = static_cast<QFileSystemModel*>(v->stvwDirectorios->model());
        QCOMPARE(mc->filePath(v->stvwDirectorios->rootIndex()), raiz_);
        auto* ma = static_cast<QFileSystemModel*>(v->slvwIconos->model());
        QCOMPARE(ma->filePath(v->slvwIconos->rootIndex()), raiz_);

        // A valid move updates both the list's root index and the status bar text.
        QVERIFY(v->IrA(raiz_ + u"/Juegos/Partidas"_s));
        QCOMPARE(ma->filePath(v->slvwIconos->rootIndex()), raiz_ + u"/Juegos/Partidas"_s);
        QCOMPARE(v->sbTexto->currentMessage(), raiz_ + u"/Juegos/Partidas"_s);

        const QString antes = ma->filePath(v->slvwIconos->rootIndex());
        // Each path tries a different escape: the parent folder, the outside folder, climbing with
        // "..", the symlink, a plain file, the filesystem root, and a sibling that shares the
        // root's prefix. Each must be refused, and the list must stay on Partidas.
        for (const QString& ruta : {carpeta_->ruta(), fuera_, raiz_ + u"/Juegos/../.."_s, raiz_ + u"/atajo"_s,
                                    raiz_ + u"/leeme.txt"_s, u"/"_s, raiz_ + u"X"_s}) {
            QVERIFY2(!v->IrA(ruta), qPrintable(ruta));
            QCOMPARE(ma->filePath(v->slvwIconos->rootIndex()), antes);
        }

        // A folder dropped from outside is refused; one from inside is shown.
        auto soltar = [&](const QString& ruta) {
            QMimeData datos;
            datos.setUrls({QUrl::fromLocalFile(ruta)});
            return v->Soltar(&datos);
        };
        QVERIFY(!soltar(fuera_));
        QCOMPARE(ma->filePath(v->slvwIconos->rootIndex()), antes);
        QVERIFY(soltar(raiz_ + u"/Juegos"_s));
        QCOMPARE(ma->filePath(v->slvwIconos->rootIndex()), raiz_ + u"/Juegos"_s);
    }

    // The window is shown so the list can take focus and receive key clicks.
    void sinRenombrarNiSubir() {
        auto v = crear(raiz_);
        v->show();
        QVERIFY(v->IrA(raiz_ + u"/Juegos"_s));
        auto* ma = static_cast<QFileSystemModel*>(v->slvwIconos->model());
        // QFileSystemModel loads folders asynchronously, so the test waits until Juegos shows its
        // single entry, Partidas.
        QTRY_VERIFY(ma->rowCount(v->slvwIconos->rootIndex()) == 1);
        v->slvwIconos->setCurrentIndex(ma->index(0, 0, v->slvwIconos->rootIndex()));
        v->slvwIconos->setFocus();
        QTest::keyClick(v->slvwIconos, Qt::Key_F2);
        // F2 must open no editor: no QLineEdit child appears.
        QVERIFY(!v->slvwIconos->findChild<QLineEdit*>());
        QTest::keyClick(v->slvwIconos, Qt::Key_Backspace);
        // Backspace must not move the list up to the root.
        QCOMPARE(ma->filePath(v->slvwIconos->rootIndex()), raiz_ + u"/Juegos"_s);
        QVERIFY(ma->isReadOnly());
        QCOMPARE(v->windowTitle(), u"Explorador de carpetas compartidas (Quelvo Cyber)"_s);
    }

    void unaSolaInstancia() {
        // Runs the built executable found through QV_BIN_DIR, and is skipped when it is absent.
        const QString programa = qEnvironmentVariable("QV_BIN_DIR") + u"/qvexplorador"_s;
        if (!QFileInfo::exists(programa))
            QSKIP("qvexplorador not built");
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        QDir(carpeta_->ruta()).mkpath(u"run"_s);
        // The runtime folder is made owner-only (0700), the mode Qt expects for XDG_RUNTIME_DIR.
        // Both processes get the same environment, so they look in the same place.
        QFile::setPermissions(carpeta_->archivo(u"run"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        entorno.insert(u"XDG_RUNTIME_DIR"_s, carpeta_->archivo(u"run"_s));
        entorno.insert(u"QV_PLATAFORMA"_s, u"simulada"_s);
        QProcess primero;
        primero.setProcessEnvironment(entorno);
        primero.start(programa, {raiz_});
        QVERIFY(primero.waitForStarted());
        // Waits up to 20 s for run/QVExplorador to appear before starting the second instance.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(carpeta_->archivo(u"run/QVExplorador"_s)), 20000);
        QProcess segundo;
        segundo.setProcessEnvironment(entorno);
        bool frente = false;
        // The first may still be setting up its socket: start again until it answers.
        for (int intento = 0; intento < 40 && !frente; ++intento) {
            segundo.start(programa, {raiz_});
            QVERIFY(segundo.waitForFinished(30000));
            // Every run of the second instance must exit with status 0. Success is then judged
            // from the diary: a line beginning "ventanas\tfrente\t".
            QCOMPARE(segundo.exitCode(), 0);
            QTest::qWait(250);
            for (const QString& l : carpeta_->lineasDiario())
                frente = frente || l.startsWith(u"ventanas\tfrente\t"_s);
        }
        QVERIFY(frente);
        // The first instance must still be running after the second has finished. It is then
        // killed so it does not outlive the test.
        QCOMPARE(primero.state(), QProcess::Running);
        primero.kill();
        primero.waitForFinished(10000);
    }
};

// QTEST_MAIN creates the application object and runs the slots. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(PruebaExplorador)
#include "prueba_explorador.moc"
