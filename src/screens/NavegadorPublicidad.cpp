#include "screens/NavegadorPublicidad.h"

#include "screens/PoliticaPublicidad.h"

#include <QDir>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace qv {

namespace {

class FiltroPeticiones : public QWebEngineUrlRequestInterceptor {
public:
    FiltroPeticiones(bool red, QObject* padre) : QWebEngineUrlRequestInterceptor(padre), red_(red) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (!peticionPublicidadPermitida(info.requestUrl(), red_))
            info.block(true);
    }

private:
    bool red_;
};

// A page that cannot be navigated away from its local files either.
class PaginaLocal : public QWebEnginePage {
public:
    PaginaLocal(QWebEngineProfile* perfil, bool red, QObject* padre) : QWebEnginePage(perfil, padre), red_(red) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        return peticionPublicidadPermitida(url, red_);
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    bool red_;
};

QWidget* crear(QWidget* padre, const QString& archivo, bool redPermitida) {
    auto* vista = new QWebEngineView(padre);
    // Off the record: nothing of the page stays on disk between savers.
    // Page and profile outlive the view's own teardown, then go in that order
    // (a profile freed before its page is an engine error).
    auto* perfil = new QWebEngineProfile();
    perfil->setUrlRequestInterceptor(new FiltroPeticiones(redPermitida, perfil));
    perfil->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    perfil->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    auto* pagina = new PaginaLocal(perfil, redPermitida, nullptr);
    QObject::connect(vista, &QObject::destroyed, [pagina, perfil] {
        delete pagina;
        delete perfil;
    });
    QWebEngineSettings* s = pagina->settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, redPermitida);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    pagina->setBackgroundColor(Qt::black);
    vista->setPage(pagina);
    vista->setContextMenuPolicy(Qt::NoContextMenu);
    vista->load(QUrl::fromLocalFile(archivo));
    return vista;
}

}  // namespace

}  // namespace qv

// What the client resolves after loading the module (CargaNavegador.cpp).
extern "C" Q_DECL_EXPORT QWidget* qv_crear_navegador_publicidad(QWidget* padre, const QString& archivo,
                                                                  bool redPermitida) {
    return qv::crear(padre, archivo, redPermitida);
}
