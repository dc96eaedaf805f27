// Regenerates the screenshots under docs/screenshots: the main views, the record form and the
// maintenance log, drawn offscreen on a small register of realistic data.
// Usage: schermate OUTPUT_FOLDER
#include "App.h"
#include "EditWindow.h"
#include "FinestraManutenzioni.h"
#include "InterazioneFinta.h"
#include "cartella_temporanea.h"
#include "database.h"
#include "preventivo.h"
#include "tema.h"
#include "traduzioni.h"
#include "views/AnalisiGiroWindow.h"
#include "views/VistaPreventivatore.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <iostream>

using namespace corvello;

namespace {

void popola() {
    for (const char* nome :
         {"Alfa Trasporti S.r.l.", "Bianchi Logistica S.p.A.", "Caseificio Val Brembana",
          "Distribuzione Adriatica S.r.l.", "Edilnord Costruzioni", "Ferramenta Lombarda S.n.c.",
          "Gelati Riviera S.r.l.", "Vini Colli Euganei"})
        add_cliente(Row{{"ragione_sociale", nome},
                        {"indirizzo", "Via Roma 12, Bergamo"},
                        {"piva", "01234567890"},
                        {"email", "ordini@esempio.it"},
                        {"telefono", "035 123456"}});
    for (const char* nome :
         {"Mario Rossi", "Giuseppe Verdi", "Luca Bianchi", "Paolo Esposito", "Andrea Colombo"})
        add_dipendente(Row{{"nome_dipendente", nome},
                           {"costo_aziendale_annuale", 42000.0},
                           {"giorni_lavorativi_annui", 220},
                           {"ore_lavorative_giornaliere", 8.0},
                           {"scadenza_patente", "12/09/2027"},
                           {"scadenza_cqc", "03/05/2026"}});
    struct Mezzo {
        const char* nome;
        const char* stato;
        const char* acquisto;
    };
    for (const Mezzo& m : {Mezzo{"FG 482 KL - Iveco Stralis", "Produttivo", "Proprietà"},
                           Mezzo{"GA 117 RT - Scania R450", "Produttivo", "Leasing/Noleggio"},
                           Mezzo{"EZ 903 PB - Volvo FH", "Fermo", "Proprietà"},
                           Mezzo{"FT 250 MN - DAF XF", "Produttivo", "Leasing/Noleggio"},
                           Mezzo{"DX 771 CC - Fiat Ducato", "Fermo", "Proprietà"}})
        add_veicolo(Row{{"nome_profilo", m.nome},
                        {"stato", m.stato},
                        {"tipo_acquisizione", m.acquisto},
                        {"costo_mezzo", 118000.0},
                        {"valore_residuo", 25000.0},
                        {"km_vita_utile", 900000.0},
                        {"anni_ammortamento", 6},
                        {"costo_mensile_canone", 0.0},
                        {"costo_bollo_annuale", 612.5},
                        {"costo_assicurazione_annuale", 4200.0},
                        {"consumo_l_100km", 31.5},
                        {"costo_gomme", 3600.0},
                        {"km_gomme", 120000.0},
                        {"costo_manutenzione", 850.0},
                        {"km_manutenzione", 60000.0},
                        {"scadenza_bollo", "31/01/2026"},
                        {"scadenza_assicurazione", "15/06/2026"},
                        {"scadenza_revisione", "10/10/2026"},
                        {"scadenza_tachigrafo", "20/11/2027"}});
    for (const Row& spesa : {Row{{"id_veicolo", 1},
                                 {"data", "12/03/2025"},
                                 {"descrizione", "Tagliando completo"},
                                 {"km_al_momento", 184500.0},
                                 {"costo", 850.0}},
                             Row{{"id_veicolo", 1},
                                 {"data", "05/11/2024"},
                                 {"descrizione", "Sostituzione pneumatici"},
                                 {"km_al_momento", 162300.0},
                                 {"costo", 3580.5}},
                             Row{{"id_veicolo", 1},
                                 {"data", "28/06/2024"},
                                 {"descrizione", "Freni anteriori"},
                                 {"km_al_momento", 151000.0},
                                 {"costo", 640.0}}})
        add_manutenzione(spesa);
}

// Fixed costs, revenues and routes for the dashboard, the routes and the settings.
void popola_bilancio() {
    const double costi[] = {14400.0, 3600.0, 1200.0, 4800.0, 9600.0,
                            1800.0,  2400.0, 900.0,  1500.0, 2000.0};
    for (int i = 0; i < 10; ++i)
        update_costo_strutturale(i + 1, Row{{"costo_annuale", costi[i]}});
    add_ricavo_fisso(
        Row{{"voce_ricavo", "Contratto Caseificio Val Brembana"}, {"importo_annuale", 96000.0}});
    add_ricavo_fisso(
        Row{{"voce_ricavo", "Distribuzione Gelati Riviera"}, {"importo_annuale", 54000.0}});
    add_ricavo_fisso(Row{{"voce_ricavo", "Navetta Edilnord"}, {"importo_annuale", 28500.0}});
    struct Giro {
        const char* nome;
        int cliente;
        double km, ore, accessori, prezzo, giri;
    };
    for (const Giro& g : {Giro{"Bergamo - Milano Ortomercato", 3, 110, 4, 18, 420, 8},
                          Giro{"Brescia - Verona", 2, 140, 5, 22.5, 520, 4},
                          Giro{"Dalmine - Genova Porto", 0, 380, 9, 64, 1250, 2}})
        add_giro_fisso(Row{{"nome_giro", g.nome},
                           {"id_cliente", g.cliente ? Value(g.cliente) : Value()},
                           {"km_totali", g.km},
                           {"ore_stimate", g.ore},
                           {"costi_accessori", g.accessori},
                           {"prezzo_cliente", g.prezzo},
                           {"giri_mensili", g.giri}});
    update_azienda(Row{{"ragione_sociale", "Corvello Trasporti S.r.l."},
                       {"indirizzo", "Via dell'Industria 8, 24044 Dalmine (BG)"},
                       {"piva", "03456780165"},
                       {"email", "info@corvellotrasporti.it"},
                       {"telefono", "035 561234"},
                       {"email_smtp_server", "smtps.aruba.it"},
                       {"email_smtp_port", 465},
                       {"email_username", "preventivi@corvellotrasporti.it"}});
}

// A few quotes for the archive and the editor.
void popola_preventivi() {
    struct Lavoro {
        const char* cliente;
        const char* descrizione;
        const char* veicolo;
        const char* autista;
        const char* km;
        const char* ore;
        const char* pedaggi;
        const char* prezzo;
        const char* stato;
    };
    const Lavoro lavori[] = {
        {"Caseificio Val Brembana",
         "Ritiro formaggi a Branzi e consegna a Milano Ortomercato, "
         "mezzo refrigerato",
         "FG 482 KL - Iveco Stralis", "Mario Rossi", "118", "4", "24,50", "390", "Accettato"},
        {"Edilnord Costruzioni",
         "Trasporto 18 bancali di laterizi da Dalmine al cantiere di "
         "Brescia, scarico con gru",
         "GA 117 RT - Scania R450", "Giuseppe Verdi", "62", "3", "9,80", "260", "Inviato"},
        {"Gelati Riviera S.r.l.", "Distribuzione estiva Liguria: Genova, Savona, Imperia",
         "FT 250 MN - DAF XF", "Luca Bianchi", "420", "10", "58", "1350", "Bozza"},
        {"Bianchi Logistica S.p.A.", "Navetta settimanale magazzino di Verona",
         "GA 117 RT - Scania R450", "Paolo Esposito", "140", "5", "22,50", "480", "Rifiutato"},
    };
    for (const Lavoro& l : lavori) {
        CampiPreventivo c;
        c.cliente = l.cliente;
        c.descrizione = l.descrizione;
        c.veicolo = l.veicolo;
        c.autista = l.autista;
        c.km = l.km;
        c.ore = l.ore;
        c.pedaggi = l.pedaggi;
        c.prezzo = l.prezzo;
        c.note = NOTE_PREDEFINITE;
        const auto id = add_preventivo(std::get<Row>(raccogli_dati_preventivo(c)));
        update_stato_preventivo(*id, l.stato);
    }
}

void scatta(QWidget* finestra, const QString& file) {
    QTest::qWait(50);
    if (!finestra->grab().save(file))
        std::cerr << "impossibile scrivere " << file.toStdString() << "\n";
}

// Under a real X server (xvfb-run), the whole screen: windows over the main window included.
void scatta_schermo(const QString& file, const QRect& area) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return;
    QTest::qWait(300);
    QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .save(file);
}

template <typename T> T* ultima_finestra() {
    T* trovata = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) trovata = t;
    return trovata;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication applicazione(argc, argv);
    carica_traduzioni(applicazione);
    applica_tema(applicazione);
    if (argc != 2) {
        std::cerr << "uso: schermate CARTELLA\n";
        return 2;
    }
    const QString uscita = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(uscita);

    test::CartellaTemporanea cartella;
    setup_database();
    popola();
    popola_bilancio();
    popola_preventivi();
    App finestra(std::make_unique<test::InterazioneFinta>());
    finestra.show();

    finestra.mostra_dashboard();
    scatta(&finestra, uscita + "/dashboard.png");
    finestra.mostra_preventivatore(*get_preventivo_completo(3));
    if (auto* editor = qobject_cast<VistaPreventivatore*>(finestra.vista()))
        editor->_calcola_anteprima();
    scatta(&finestra, uscita + "/preventivatore.png");
    finestra.mostra_archivio();
    scatta(&finestra, uscita + "/archivio.png");
    finestra.mostra_giri_fissi();
    scatta(&finestra, uscita + "/giri_fissi.png");
    const auto giri = get_giri_fissi_completi().value_or(Rows{});
    finestra.apri_analisi_giro(giri.at(0));
    ultima_finestra<AnalisiGiroWindow>()->calcola_costi();
    scatta(ultima_finestra<AnalisiGiroWindow>(), uscita + "/analisi_giro.png");
    scatta_schermo(uscita + "/schermo_analisi_giro.png", finestra.frameGeometry());
    ultima_finestra<AnalisiGiroWindow>()->close();
    finestra.mostra_costi_ricavi();
    scatta(&finestra, uscita + "/costi_ricavi.png");
    finestra.mostra_azienda();
    scatta(&finestra, uscita + "/impostazioni.png");

    finestra.mostra_clienti();
    scatta(&finestra, uscita + "/clienti.png");
    finestra.mostra_autisti();
    scatta(&finestra, uscita + "/autisti.png");
    const auto autisti = get_all_dipendenti().value_or(Rows{});
    finestra.popup_autista(&autisti.at(0));
    scatta(ultima_finestra<EditWindow>(), uscita + "/modulo_autista.png");
    ultima_finestra<EditWindow>()->close();

    finestra.mostra_flotta();
    scatta(&finestra, uscita + "/flotta.png");
    const auto veicoli = get_all_veicoli().value_or(Rows{});
    finestra.popup_veicolo(&veicoli.at(0));
    scatta(ultima_finestra<EditWindow>(), uscita + "/modulo_veicolo.png");
    scatta_schermo(uscita + "/schermo_modulo.png", finestra.frameGeometry());
    ultima_finestra<EditWindow>()->close();
    finestra.popup_manutenzioni(veicoli.at(0));
    scatta(ultima_finestra<FinestraManutenzioni>(), uscita + "/manutenzioni.png");
    scatta_schermo(uscita + "/schermo_manutenzioni.png", finestra.frameGeometry());
    ultima_finestra<FinestraManutenzioni>()->close();
    return 0;
}
