// How long a register of 10,000 rows takes to build and to filter at each key press, measured
// offscreen on the real views and data store. Prints the median and the slowest of each.
// Build with -DCORVELLO_BENCH=ON; run: QT_QPA_PLATFORM=offscreen build/bench/bench_viste
#include "App.h"
#include "testo/formato.h"
#include "cartella_bench.h"
#include "memoria.h"
#include "tema.h"
#include "views/ModelloArchivio.h"
#include "views/ModelloRegistro.h"
#include "views/VistaArchivio.h"
#include "views/VistaRegistro.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

using namespace corvello;

namespace {

constexpr int RIGHE = 10000;

// Everything a user does not answer: the benchmark never opens a box.
class Muta : public Interazione {
public:
    void informa(QWidget*, const QString&, const QString&) override {}
    void avvisa(QWidget*, const QString&, const QString&) override {}
    void errore(QWidget*, const QString&, const QString&) override {}
    bool chiedi(QWidget*, const QString&, const QString&) override { return false; }
    QString scegli_file(QWidget*, const QString&, const QString&) override { return {}; }
    Esito apri_file(const QString&) override { return {true, {}}; }
};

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
    void aggiungi(const Istante& inizio) {
        parete.push_back(std::chrono::duration<double, std::milli>(
                             std::chrono::steady_clock::now() - inizio.parete)
                             .count());
        cpu.push_back(Istante::cpu_ms() - inizio.cpu);
    }
};

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void riporta(const char* nome, const Misure& m) {
    // The toolkit has set the C locale from the environment: the figures go through the
    // program's own formatting, which a decimal comma never reaches.
    std::printf("%-40s mediana %7s ms (CPU %6s ms)   massimo %7s ms   (%zu misure)\n", nome,
                due_decimali(mediana(m.parete)).c_str(), due_decimali(mediana(m.cpu)).c_str(),
                due_decimali(*std::max_element(m.parete.begin(), m.parete.end())).c_str(),
                m.parete.size());
}

void misura_registro(App& app, const char* nome, void (App::*mostra)(), const QString& ricerca) {
    Misure costruzione, primo_disegno, tasti;
    QImage fotogramma(app.size(), QImage::Format_ARGB32_Premultiplied);
    for (int giro = 0; giro < 15; ++giro) {
        const Istante inizio;
        (app.*mostra)();
        costruzione.aggiungi(inizio);
        // Layout and painting of the visible cards: what the first frame costs. Painted into a
        // ready image, as the window paints into its backing store.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        app.render(&fotogramma);
        primo_disegno.aggiungi(inizio);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    auto* vista = qobject_cast<VistaRegistro*>(app.vista());
    for (int giro = 0; giro < 3; ++giro) {
        vista->ricerca()->clear();
        for (QChar c : ricerca) {
            const Istante inizio;
            QTest::keyClick(vista->ricerca(), c.toLatin1());
            tasti.aggiungi(inizio);
        }
    }
    std::printf("%s: %d righe, dopo la ricerca %d schede\n", nome, RIGHE,
                vista->modello()->rowCount());
    Misure lettura;
    for (int giro = 0; giro < 15; ++giro) {
        const Istante inizio;
        auto r = mostra == &App::mostra_flotta ? get_all_veicoli() : get_all_clienti();
        lettura.aggiungi(inizio);
    }
    riporta("  lettura del registro (data store)", lettura);
    riporta("  costruzione della vista", costruzione);
    riporta("  costruzione e primo disegno", primo_disegno);
    riporta("  ricerca, per tasto (lettura e filtro)", tasti);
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
    Misure costruzione, primo_disegno, tasti;
    QImage fotogramma(app.size(), QImage::Format_ARGB32_Premultiplied);
    for (int giro = 0; giro < 15; ++giro) {
        const Istante inizio;
        app.mostra_archivio();
        costruzione.aggiungi(inizio);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        app.render(&fotogramma);
        primo_disegno.aggiungi(inizio);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    auto* vista = qobject_cast<VistaArchivio*>(app.vista());
    for (int giro = 0; giro < 3; ++giro) {
        vista->ricerca()->clear();
        for (QChar c : ricerca) {
            const Istante inizio;
            QTest::keyClick(vista->ricerca(), c.toLatin1());
            tasti.aggiungi(inizio);
        }
    }
    std::printf("Archivio Preventivi: %d preventivi, dopo la ricerca %d schede\n", RIGHE,
                vista->modello()->rowCount());
    Misure lettura;
    for (int giro = 0; giro < 15; ++giro) {
        const Istante inizio;
        auto r = get_elenco_preventivi();
        lettura.aggiungi(inizio);
    }
    riporta("  lettura dei preventivi (data store)", lettura);
    riporta("  costruzione della vista", costruzione);
    riporta("  costruzione e primo disegno", primo_disegno);
    riporta("  ricerca, per tasto (filtro)", tasti);
}

} // namespace

int main(int argc, char* argv[]) {
    // As the program starts (main.cpp).
    trattieni_memoria_liberata();
    QApplication applicazione(argc, argv);
    applica_tema(applicazione);
    bench::CartellaBench cartella;
    popola();
    App app(std::make_unique<Muta>());
    app.show();
    misura_registro(app, "Clienti", &App::mostra_clienti, QStringLiteral("cliente 12"));
    misura_registro(app, "Flotta", &App::mostra_flotta, QStringLiteral("(fermo)"));
    misura_archivio(app, QStringLiteral("cliente 12"));
    return 0;
}
