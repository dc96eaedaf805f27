// How long the views take to build, to paint their first frame and to follow each search key,
// measured offscreen on the real views and data store beside the store's read of the same rows,
// and how much heap the views leave behind after many switches. Prints medians.
//
// Two companies: registers of 10,000 rows written in one statement each, then a realistic
// company of 20,000 clients and 100,000 quotes written through the store's accessors
// (bench/dati_realistici.cpp, kept in a cache file after the first run).
// Build with -DCORVELLO_BENCH=ON; run: QT_QPA_PLATFORM=offscreen build/bench/bench_viste
// [registri|preventivatore|clienti|archivio|cambi]... (every part when none is named), or
// "coppie": the heap kept per switch between the dashboard and each view, only when named.
#include "App.h"
#include "SceltaProtetta.h"
#include "cartella_bench.h"
#include "dati_realistici.h"
#include "memoria.h"
#include "portachiavi_finto.h"
#include "tema.h"
#include "testo/formato.h"
#include "views/ModelloArchivio.h"
#include "views/ModelloRegistro.h"
#include "views/VistaArchivio.h"
#include "views/VistaRegistro.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <map>
#include <string>
#include <vector>

using namespace corvello;

namespace {

constexpr int RIGHE = 10000;
constexpr int GIRI = 15;

// Everything a user does not answer: the benchmark never opens a box.
class Muta : public Interazione {
public:
    void informa(QWidget*, const QString&, const QString&) override {}
    void avvisa(QWidget*, const QString&, const QString&) override {}
    void errore(QWidget*, const QString&, const QString&) override {}
    bool chiedi(QWidget*, const QString&, const QString&) override { return false; }
    QString scegli_file(QWidget*, const QString&, const QString&) override { return {}; }
    QString scegli_file_da_salvare(QWidget*, const QString&, const QString&,
                                   const QString&) override {
        return {};
    }
    QString scegli_cartella(QWidget*, const QString&, const QString&) override { return {}; }
    Esito apri_file(const QString&) override { return {true, {}}; }
};

// The settings view reads the password at each build: from memory here, since a round trip to
// the desktop's credential store over the session bus is not the view's cost.
std::unique_ptr<App> nuova_app() {
    auto app = std::make_unique<App>(std::make_unique<Muta>());
    app->imposta_portachiavi(std::make_shared<test::PortachiaviFinto>());
    app->show();
    return app;
}

void popola() {
    // Filled in one statement for speed; the program itself writes one row per statement.
    const std::string serie =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(RIGHE) + ") ";
    _execute_query(serie + "INSERT INTO clienti (ragione_sociale, indirizzo, piva, email, "
                           "telefono) SELECT 'Trasporti Cliente ' || i || ' S.r.l.', 'Via Roma ' "
                           "|| i || ', Bergamo', printf('%011d', i), 'cliente' || i || "
                           "'@esempio.it', '035 ' || i FROM n");
    _execute_query(
        serie +
        "INSERT INTO veicoli (nome_profilo, stato, tipo_acquisizione, costo_mensile_canone, "
        "costo_mezzo, valore_residuo, km_vita_utile, anni_ammortamento, costo_bollo_annuale, "
        "costo_assicurazione_annuale, costo_gomme, km_gomme, costo_manutenzione, "
        "km_manutenzione, consumo_l_100km, scadenza_bollo, scadenza_assicurazione, "
        "scadenza_revisione, scadenza_tachigrafo) SELECT 'AB' || i || 'CD', CASE WHEN i % 7 = 0 "
        "THEN 'Fermo' ELSE 'Produttivo' END, 'Proprietà', 0.0, 118000.0, 25000.0, 900000.0, 6, "
        "612.5, 4200.0, 3600.0, 120000.0, 850.0, 60000.0, 31.5, '31/01/2026', '15/06/2026', "
        "'10/10/2026', '20/11/2027' FROM n");
}

// Wall time and the CPU time of this thread, which other processes on the machine do not
// inflate.
struct Istante {
    std::chrono::steady_clock::time_point parete = std::chrono::steady_clock::now();
    double cpu = cpu_ms();
    static double cpu_ms() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    }
};

struct Misure {
    std::vector<double> parete, cpu;
    void riserva(std::size_t quante) {
        parete.reserve(quante);
        cpu.reserve(quante);
    }
    void aggiungi(const Istante& inizio) { aggiungi(inizio, Istante()); }
    void aggiungi(const Istante& inizio, const Istante& fine) {
        parete.push_back(
            std::chrono::duration<double, std::milli>(fine.parete - inizio.parete).count());
        cpu.push_back(fine.cpu - inizio.cpu);
    }
};

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void riporta(const char* nome, const Misure& m) {
    // The toolkit has set the C locale from the environment: the figures go through the
    // program's own formatting, which a decimal comma never reaches.
    std::printf("%-48s mediana %8s ms (CPU %8s ms)   massimo %8s ms   (%zu misure)\n", nome,
                due_decimali(mediana(m.parete)).c_str(), due_decimali(mediana(m.cpu)).c_str(),
                due_decimali(*std::max_element(m.parete.begin(), m.parete.end())).c_str(),
                m.parete.size());
}

// The same read the view makes, GIRI times.
Misure misura_lettura(const std::function<void()>& leggi) {
    Misure lettura;
    for (int giro = 0; giro < GIRI; ++giro) {
        const Istante inizio;
        leggi();
        lettura.aggiungi(inizio);
    }
    return lettura;
}

// Layout and painting of the visible cards: what the first frame costs. Painted into a ready
// image, as the window paints into its backing store.
void disegna(QWidget& finestra, QImage& fotogramma) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    finestra.render(&fotogramma);
}

void libera_viste_tolte() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Apertura {
    Misure costruzione, primo_disegno;
};

// The view built GIRI times in place of itself; the view it replaces is freed after the frame.
// Between two rounds the event loop runs as long as a user would look at the view at least:
// what a view does after its first frame is not charged to the next one.
Apertura misura_apertura(App& app, const std::function<void()>& mostra) {
    Apertura a;
    QImage fotogramma(app.size(), QImage::Format_ARGB32_Premultiplied);
    for (int giro = 0; giro < GIRI; ++giro) {
        const Istante inizio;
        mostra();
        a.costruzione.aggiungi(inizio);
        disegna(app, fotogramma);
        a.primo_disegno.aggiungi(inizio);
        libera_viste_tolte();
        QTest::qWait(100);
    }
    return a;
}

// Each key of `testo` typed into `campo` until the list is filtered and the view painted again
// (the sidebar does not change); the first key apart, when wanted.
void digita(QLineEdit* campo, const QString& testo, QWidget& vista, Misure& tasti,
            Misure* primo = nullptr) {
    QImage fotogramma(vista.size(), QImage::Format_ARGB32_Premultiplied);
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const Istante inizio;
        QTest::keyClick(campo, testo[i].toLatin1());
        disegna(vista, fotogramma);
        (i == 0 && primo ? *primo : tasti).aggiungi(inizio);
    }
}

// Three rounds of `testo` typed into `campo`, each key until the list is filtered, without the
// repaint that follows.
Misure filtra_senza_disegno(QLineEdit* campo, const QString& testo) {
    Misure tasti;
    for (int giro = 0; giro < 3; ++giro) {
        campo->clear();
        for (QChar c : testo) {
            const Istante inizio;
            QTest::keyClick(campo, c.toLatin1());
            tasti.aggiungi(inizio);
        }
    }
    return tasti;
}

void misura_registro(App& app, const char* nome, void (App::*mostra)(), const QString& ricerca) {
    const Apertura apertura = misura_apertura(app, [&] { (app.*mostra)(); });
    auto* vista = qobject_cast<VistaRegistro*>(app.vista());
    const Misure tasti = filtra_senza_disegno(vista->ricerca(), ricerca);
    std::printf("%s: %d righe, dopo la ricerca %d schede\n", nome, RIGHE,
                vista->modello()->rowCount());
    riporta("  lettura del registro (data store)", misura_lettura([mostra] {
                auto r = mostra == &App::mostra_flotta ? get_all_veicoli() : get_all_clienti();
            }));
    riporta("  costruzione della vista", apertura.costruzione);
    riporta("  costruzione e primo disegno", apertura.primo_disegno);
    riporta("  ricerca, per tasto (filtro)", tasti);
}

// The quote archive: 10,000 quotes, each with a client and a calculation document.
void misura_archivio(App& app, const QString& ricerca) {
    _execute_query(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(RIGHE) +
        ") INSERT INTO preventivi (id_cliente, data_creazione, descrizione_lavoro, note_cliente, "
        "dati_calcolo_json, prezzo_finale, stato) SELECT i, datetime('2024-01-01', '+' || i || "
        "' minutes'), 'Trasporto bancali da Bergamo a Milano, carico ' || i, 'Pagamento 30 gg', "
        "'{\"veicolo\": \"AB1CD\", \"autista\": \"\", \"km\": 120.0, \"ore\": 3.5, "
        "\"costi\": null}', 450.0 + i, 'Bozza' FROM n");
    const Apertura apertura = misura_apertura(app, [&] { app.mostra_archivio(); });
    auto* vista = qobject_cast<VistaArchivio*>(app.vista());
    const Misure tasti = filtra_senza_disegno(vista->ricerca(), ricerca);
    std::printf("Archivio Preventivi: %d preventivi, dopo la ricerca %d schede\n", RIGHE,
                vista->modello()->rowCount());
    riporta("  lettura dei preventivi (data store)",
            misura_lettura([] { auto r = get_elenco_preventivi(); }));
    riporta("  costruzione della vista", apertura.costruzione);
    riporta("  costruzione e primo disegno", apertura.primo_disegno);
    riporta("  ricerca, per tasto (filtro)", tasti);

    // A state chosen (the one of every quote here: each is compared), the order by price, then
    // each key with the repaint.
    vista->scelta_stato()->setCurrentIndex(1);
    emit vista->scelta_stato()->scelto(vista->scelta_stato()->currentText());
    vista->scelta_ordine()->setCurrentIndex(3);
    emit vista->scelta_ordine()->scelto(vista->scelta_ordine()->currentText());
    Misure con_filtri;
    for (int giro = 0; giro < 3; ++giro) {
        vista->ricerca()->clear();
        digita(vista->ricerca(), ricerca, *vista, con_filtri);
    }
    std::printf("  con lo stato e l'ordine per prezzo: %d schede\n", vista->modello()->rowCount());
    riporta("  ricerca con i filtri, per tasto (filtro, ordine, disegno)", con_filtri);
}

// A switch through the sidebar as the user makes it: the click (which asks the view on screen
// whether it may go), the new view built, the old one freed, the frame painted.
struct Cambio {
    explicit Cambio(const App& app) : fotogramma(app.size(), QImage::Format_ARGB32_Premultiplied) {}
    Misure totale, liberazione;
    QImage fotogramma;
};

bool cambia(App& app, QPushButton* voce, Cambio& cambio) {
    const QWidget* prima = app.vista();
    const Istante inizio;
    voce->click();
    const Istante costruita;
    libera_viste_tolte();
    cambio.liberazione.aggiungi(costruita);
    disegna(app, cambio.fotogramma);
    cambio.totale.aggiungi(inizio);
    // What the event loop does between two clicks (layout requests, the archive's rest), untimed:
    // without it the queue of posted events would grow and count as heap kept per switch.
    QCoreApplication::processEvents();
    if (app.vista() != prima) return true;
    std::fprintf(stderr, "La vista non ha lasciato il posto a \"%s\"\n",
                 voce->text().toUtf8().constData());
    return false;
}

QPushButton* voce_sidebar(const App& app, const char* etichetta) {
    for (const auto& [testo, bottone] : app.btns())
        if (testo == QString::fromUtf8(etichetta)) return bottone;
    return nullptr;
}

// The quote editor offers every client in its selection box. Opened from the dashboard and left
// for it again, GIRI times, after a first opening timed alone.
bool misura_preventivatore(App& app, int clienti) {
    QPushButton* editor = voce_sidebar(app, "Nuovo Preventivo");
    QPushButton* dashboard = voce_sidebar(app, "Dashboard & Scadenze");
    Cambio prima(app), apertura(app), uscita(app);
    if (!cambia(app, dashboard, prima) || !cambia(app, editor, prima)) return false;
    for (int giro = 0; giro < GIRI; ++giro)
        if (!cambia(app, dashboard, uscita) || !cambia(app, editor, apertura)) return false;
    std::printf("Nuovo Preventivo: %d clienti nella scelta del cliente\n", clienti);
    riporta("  lettura di clienti, veicoli, autisti (store)", misura_lettura([] {
                auto c = get_all_clienti();
                auto v = get_all_veicoli();
                auto a = get_all_dipendenti();
            }));
    std::printf("  prima apertura, dalla dashboard: %s ms (una misura)\n",
                due_decimali(prima.totale.parete.back()).c_str());
    riporta("  apertura di nuovo, dalla dashboard", apertura.totale);
    riporta("    di cui la dashboard liberata", apertura.liberazione);
    riporta("  uscita verso la dashboard", uscita.totale);
    riporta("    di cui il preventivatore liberato", uscita.liberazione);
    return true;
}

void misura_clienti(App& app, int clienti, const QString& ricerca) {
    const Apertura apertura = misura_apertura(app, [&] { app.mostra_clienti(); });
    auto* vista = qobject_cast<VistaRegistro*>(app.vista());
    Misure primo, tasti;
    for (int giro = 0; giro < 3; ++giro) {
        vista->ricerca()->clear();
        digita(vista->ricerca(), ricerca, *vista, tasti, &primo);
    }
    std::printf("Clienti: %d righe, dopo \"%s\" %d schede\n", clienti, ricerca.toUtf8().constData(),
                vista->modello()->rowCount());
    riporta("  lettura del registro (data store)",
            misura_lettura([] { auto r = get_all_clienti(); }));
    riporta("  costruzione e primo disegno", apertura.primo_disegno);
    riporta("  ricerca, primo tasto (lettura, filtro, disegno)", primo);
    riporta("  ricerca, tasti seguenti", tasti);
}

// The archive reads the rest of its list, and prepares the texts its filter compares, after its
// first frame: the view is built again before each round, so that every round has a first key.
void misura_archivio_grande(App& app, int preventivi, const QString& ricerca) {
    const Apertura apertura = misura_apertura(app, [&] { app.mostra_archivio(); });
    Misure primo, tasti;
    VistaArchivio* vista = nullptr;
    Misure resto, turni;
    QImage fotogramma(app.size(), QImage::Format_ARGB32_Premultiplied);
    for (int giro = 0; giro < 5; ++giro) {
        app.mostra_archivio();
        libera_viste_tolte();
        vista = qobject_cast<VistaArchivio*>(app.vista());
        // The first frame, then what the event loop does before anyone can type: the rest of
        // the list is read after that frame.
        disegna(app, fotogramma);
        const Istante dopo_il_fotogramma;
        while (vista->modello()->totale() < preventivi) {
            const Istante giro_del_ciclo;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            turni.aggiungi(giro_del_ciclo);
        }
        resto.aggiungi(dopo_il_fotogramma);
        digita(vista->ricerca(), ricerca, *vista, tasti, &primo);
    }
    // The same search typed as soon as the first frame is on screen: it answers from the quotes
    // read so far while the rest is read, filtered as it arrives.
    Misure durante, turni_filtrati;
    for (int giro = 0; giro < 5; ++giro) {
        app.mostra_archivio();
        libera_viste_tolte();
        vista = qobject_cast<VistaArchivio*>(app.vista());
        disegna(app, fotogramma);
        digita(vista->ricerca(), ricerca, *vista, durante);
        while (vista->modello()->totale() < preventivi) {
            const Istante giro_del_ciclo;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            turni_filtrati.aggiungi(giro_del_ciclo);
        }
    }
    std::printf("Archivio Preventivi: %d preventivi, dopo \"%s\" %d schede\n", preventivi,
                ricerca.toUtf8().constData(), vista->modello()->rowCount());
    riporta("  lettura dell'elenco (data store)",
            misura_lettura([] { auto r = get_elenco_preventivi(); }));
    riporta("  costruzione della vista", apertura.costruzione);
    riporta("  costruzione e primo disegno", apertura.primo_disegno);
    riporta("  il resto dell'elenco, dopo il primo disegno", resto);
    riporta("    un giro del ciclo degli eventi, mentre lo legge", turni);
    riporta("  filtro, primo tasto", primo);
    riporta("  filtro, tasti seguenti", tasti);
    riporta("  filtro digitato durante la lettura, per tasto", durante);
    riporta("    un giro del ciclo degli eventi, con il filtro", turni_filtrati);
}

// Views switched round the sidebar: what they leave on the heap. One round first, so that what
// each view allocates once for the whole process (fonts, style, caches) is not counted; then
// whole rounds, at least `almeno` switches, so that the same view is on screen at both counts.
bool misura_cambi(App& app, int almeno) {
    const auto& voci = app.btns();
    const int n = static_cast<int>(voci.size());
    const int cambi = (almeno + n - 1) / n * n;
    std::map<QString, Cambio> per_voce;
    Cambio giro_iniziale(app);
    for (const auto& [testo, bottone] : voci)
        if (!cambia(app, bottone, giro_iniziale)) return false;
    // The measures' own frames and figures are allocated before the first count.
    for (const auto& [testo, bottone] : voci) {
        Cambio& cambio = per_voce.try_emplace(testo, app).first->second;
        cambio.totale.riserva(static_cast<std::size_t>(cambi));
        cambio.liberazione.riserva(static_cast<std::size_t>(cambi));
    }
    const std::size_t prima = mallinfo2().uordblks;
    for (int i = 0; i < cambi; ++i) {
        const auto& [testo, bottone] = voci[static_cast<std::size_t>(i) % voci.size()];
        if (!cambia(app, bottone, per_voce.at(testo))) return false;
    }
    const std::size_t dopo = mallinfo2().uordblks;
    const double per_cambio = (static_cast<double>(dopo) - static_cast<double>(prima)) / cambi;
    std::printf("Cambi di vista: %d, in giro per le %zu voci della barra laterale\n"
                "  heap in uso (uordblks) prima %s KiB, dopo %s KiB, per cambio %s byte\n",
                cambi, voci.size(), due_decimali(static_cast<double>(prima) / 1024).c_str(),
                due_decimali(static_cast<double>(dopo) / 1024).c_str(),
                due_decimali(per_cambio).c_str());
    for (const auto& [testo, bottone] : voci)
        riporta(("  verso " + testo.toStdString()).c_str(), per_voce.at(testo).totale);
    return true;
}

// The heap kept per switch between the dashboard and each other view alone: where the growth
// of the round above comes from.
bool misura_coppie(App& app, int cambi) {
    const auto& voci = app.btns();
    std::printf("Cambi tra la dashboard e una vista, %d per coppia: heap in uso per cambio\n",
                cambi);
    for (std::size_t v = 1; v < voci.size(); ++v) {
        Cambio cambio(app);
        cambio.totale.riserva(static_cast<std::size_t>(cambi) + 40);
        cambio.liberazione.riserva(static_cast<std::size_t>(cambi) + 40);
        const auto coppia = [&](int volte) {
            for (int i = 0; i < volte; ++i)
                if (!cambia(app, voci[i % 2 ? 0 : v].second, cambio)) return false;
            return true;
        };
        if (!coppia(40)) return false;
        const std::size_t prima = mallinfo2().uordblks;
        if (!coppia(cambi)) return false;
        const std::size_t dopo = mallinfo2().uordblks;
        std::printf(
            "  %-46s %10s byte\n", voci[v].first.toUtf8().constData(),
            due_decimali((static_cast<double>(dopo) - static_cast<double>(prima)) / cambi).c_str());
    }
    return true;
}

void registri_di_diecimila() {
    bench::CartellaBench cartella;
    popola();
    const auto app = nuova_app();
    misura_registro(*app, "Clienti", &App::mostra_clienti, QStringLiteral("cliente 12"));
    misura_registro(*app, "Flotta", &App::mostra_flotta, QStringLiteral("(fermo)"));
    misura_archivio(*app, QStringLiteral("cliente 12"));
}

// The parts named on the command line, every part when none is.
QStringList parti_scelte;
bool scelta(const char* parte) {
    return parti_scelte.isEmpty() || parti_scelte.contains(QLatin1String(parte));
}

bool azienda_grande() {
    bench::CartellaBench cartella;
    bench::Dimensioni d;
    d.clienti = 20000;
    d.preventivi = 100000;
    const Istante inizio;
    if (!bench::copia_azienda(d)) {
        std::fputs("Impossibile creare il database di prova\n", stderr);
        return false;
    }
    Misure copia;
    copia.aggiungi(inizio);
    std::printf("\nAzienda di %d clienti e %d preventivi pronta in %s ms (copia in cache in %s)\n",
                d.clienti, d.preventivi, due_decimali(copia.parete.back()).c_str(),
                bench::cartella_cache().c_str());
    const auto app = nuova_app();
    const QString ricerca = QStringLiteral("rossi tr");
    if (scelta("preventivatore") && !misura_preventivatore(*app, d.clienti)) return false;
    if (scelta("clienti")) misura_clienti(*app, d.clienti, ricerca);
    if (scelta("archivio")) misura_archivio_grande(*app, d.preventivi, ricerca);
    if (scelta("cambi") && !misura_cambi(*app, 1000)) return false;
    return !parti_scelte.contains(QStringLiteral("coppie")) || misura_coppie(*app, 400);
}

} // namespace

int main(int argc, char* argv[]) {
    // As the program starts (main.cpp).
    trattieni_memoria_liberata();
    QApplication applicazione(argc, argv);
    applica_tema(applicazione);
    // Parts: registri, preventivatore, clienti, archivio, cambi.
    parti_scelte = QApplication::arguments().mid(1);
    if (scelta("registri")) registri_di_diecimila();
    libera_viste_tolte();
    return azienda_grande() ? 0 : 1;
}
