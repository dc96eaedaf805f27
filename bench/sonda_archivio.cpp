// Memory probe: at the first frame of the main window, opens the quote archive, scrolls it
// page by page to the end, painting every page, then prints what it painted and the peak
// resident set of the process, and ends the program.
#include "App.h"
#include "primo_fotogramma.h"
#include "views/ModelloArchivio.h"
#include "views/VistaArchivio.h"

#include <QListView>
#include <QScrollBar>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace {

// Counts the paints of one widget.
class Contatore : public QObject {
public:
    using QObject::QObject;
    int disegni = 0;

protected:
    bool eventFilter(QObject*, QEvent* evento) override {
        if (evento->type() == QEvent::Paint) ++disegni;
        return false;
    }
};

void scrivi(const char* nome, long long valore) {
    char testo[32];
    const auto fine = std::to_chars(testo, testo + sizeof testo, valore).ptr;
    std::fputs(nome, stdout);
    std::fputc(' ', stdout);
    std::fwrite(testo, 1, static_cast<std::size_t>(fine - testo), stdout);
    std::fputc('\n', stdout);
}

// A "Name:   1234 kB" line of /proc/self/status, in KiB.
long long stato_processo(const std::string& nome) {
    std::ifstream stato("/proc/self/status");
    std::string riga;
    while (std::getline(stato, riga)) {
        if (riga.rfind(nome + ":", 0) != 0) continue;
        const auto inizio = riga.find_first_of("0123456789");
        long long kib = -1;
        if (inizio != std::string::npos)
            std::from_chars(riga.data() + inizio, riga.data() + riga.size(), kib);
        return kib;
    }
    return -1;
}

void sfoglia(QMainWindow& finestra) {
    auto* app = qobject_cast<corvello::App*>(&finestra);
    if (app == nullptr) {
        QCoreApplication::exit(1);
        return;
    }
    const long long dopo_avvio = stato_processo("VmHWM");
    app->mostra_archivio();
    auto* vista = qobject_cast<corvello::VistaArchivio*>(app->vista());
    QListView* lista = vista->lista();
    Contatore contatore;
    lista->viewport()->installEventFilter(&contatore);
    QCoreApplication::processEvents();
    QScrollBar* barra = lista->verticalScrollBar();
    int pagine = 1;
    while (barra->value() < barra->maximum()) {
        barra->setValue(std::min(barra->value() + barra->pageStep(), barra->maximum()));
        QCoreApplication::processEvents();
        ++pagine;
    }
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    scrivi("schede", vista->modello()->rowCount());
    scrivi("pagine", pagine);
    scrivi("disegni_elenco", contatore.disegni);
    scrivi("vmhwm_avvio_kib", dopo_avvio);
    scrivi("vmhwm_kib", stato_processo("VmHWM"));
    scrivi("vmrss_kib", stato_processo("VmRSS"));
    scrivi("ru_maxrss_kib", uso.ru_maxrss);
    std::fflush(stdout);
    QCoreApplication::quit();
}

void installa() {
    corvello::bench::PrimoFotogramma::installa(sfoglia);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installa)
