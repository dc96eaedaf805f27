// The invoice editor driven as its user drives it: typed prices and quantities, lines added and
// removed, choices picked from the list, Tab; what it saves is read back from the file.
#include "InterazioneFinta.h"
#include "SceltaProtetta.h"
#include "aiuti.h"
#include "come_utente.h"
#include "dati/database.h"
#include "dati/dati_fiscali.h"
#include "dati/fatture.h"
#include "esempi.h"
#include "principale.h"
#include "programma.h"
#include "views/VistaFattura.h"
#include "views/riga_fattura.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWheelEvent>
#include <memory>

using namespace corvello;
using namespace std::chrono;

namespace {

// The editor's "today", passed through `Azioni` and to `fattura_da_preventivo`. The expected dates
// 16/12/2026 and 15/01/2027 and the numbers "/2026" follow from it.
constexpr year_month_day OGGI = 2026y / 12 / 16;

// The quote's 1200.0 at 22 % is what every editor opened by `dal_preventivo` starts from: a first
// line of "1200,00" and a total of € 1.464,00.
void azienda() {
    update_azienda({{"ragione_sociale", "Corvello Trasporti S.r.l."}, {"piva", "01234567897"}});
    update_dati_fiscali_azienda({{"via", "Via Emilia"},
                                 {"civico", "10"},
                                 {"cap", "40100"},
                                 {"comune", "Bologna"},
                                 {"provincia", "BO"}});
    // Both clients get the same fiscal data; `scissioneDeiPagamentiNeiTotali` then marks only
    // client 2 as under split payment.
    for (const char* nome : {"Bianchi Logistica", "Rossi Trasporti"})
        add_cliente_con_dati_fiscali(
            {{"ragione_sociale", nome}, {"piva", "IT 12345678903"}},
            {{"via", "Via Roma"}, {"cap", "20100"}, {"comune", "Milano"}, {"provincia", "MI"}});
    // Quote 1 belongs to client 1, so the editor opens with "Bianchi Logistica" chosen.
    add_preventivo({{"id_cliente", 1},
                    {"descrizione_lavoro", "Trasporto Bologna - Milano"},
                    {"prezzo_finale", 1200.0},
                    {"note_cliente", ""},
                    {"dati_calcolo_json", "{}"}});
}

// A draft written directly, one line of `prezzo` cents at 22 %.
DatiFattura dati_del(year_month_day data, std::int64_t prezzo = 100000) {
    // The line is {description, quantity in hundredths (100 = 1), price in cents, rate in
    // hundredths of a percent (2200 = 22 %), nature}. The default 100000 cents is the "1 × €
    // 1000,00" that the conflict question quotes.
    DatiFattura d;
    d.data = data;
    d.id_cliente = 1;
    d.righe = {{"Trasporto", 100, prezzo, 2200, {}}};
    return d;
}
std::int64_t bozza_del(year_month_day data) {
    // The id is dereferenced without a check, so a refused draft stops the test here.
    return *add_fattura(dati_del(data));
}
// An issued document, written directly.
std::int64_t fattura_del(year_month_day data) {
    // An issued document written without the editor; its number comes from its date, as in
    // `dataPrimaDellUltimaFattura`.
    return test::fattura_emessa(dati_del(data));
}

struct Programma : test::Programma {
    // The main window stays hidden; `apri` gives the editor a window of its own.
    Programma()
        : test::Programma({.prepara = azienda, .finestra = test::Avvio::Finestra::nascosta}) {}

    // The editor in a window of its own, as the main window's content area would show it.
    VistaFattura* apri(const DatiFattura& dati, std::optional<std::int64_t> id = std::nullopt) {
        // The callbacks, in order: saved ids are recorded, reload requests are recorded, today is
        // always `OGGI`, opening the company data is counted, and opened client ids are recorded.
        // Assigning a new editor destroys the previous one.
        vista = std::make_unique<VistaFattura>(
            *interazione,
            VistaFattura::Azioni{[this](std::int64_t s) { salvate.push_back(s); },
                                 [this](std::int64_t r) { ricaricate.push_back(r); },
                                 [] { return OGGI; }, [this] { ++aperta_azienda; },
                                 [this](std::int64_t c) { clienti_aperti.push_back(c); }},
            dati, id, nullptr);
        // The size of the content area. `schermata` also resizes to 1280×720.
        vista->resize(1040, 640);
        vista->show();
        vista->activateWindow();
        // The focus and key checks need the editor to be the active window; if it never becomes
        // active, the run stops.
        if (!QTest::qWaitForWindowActive(vista.get())) qFatal("editor non attivo");
        return vista.get();
    }
    VistaFattura* dal_preventivo() {
        // A new invoice from quote 1, dated `OGGI`.
        return apri(fattura_da_preventivo(*get_preventivo_completo(1), OGGI));
    }
    // The texts of all error boxes shown so far, oldest first. Tests count them to see whether a
    // save added an error.
    QStringList errori() const {
        QStringList testi;
        for (const test::Chiamata& c : chiamate({"errore"}))
            testi << c.testo;
        return testi;
    }

    // Owns the editor opened last; the `VistaFattura*` returned by `apri` is valid only until the
    // next `apri`.
    std::unique_ptr<VistaFattura> vista;
    // Ids passed to the saved callback, once per successful save or issue, so the same id can
    // appear twice.
    std::vector<std::int64_t> salvate;
    // Ids whose stored version the editor asked to reload, the "Ricarica" answer.
    std::vector<std::int64_t> ricaricate;
    // Times the editor asked to open the company data.
    int aperta_azienda = 0;
    // Client ids the editor asked to open.
    std::vector<std::int64_t> clienti_aperti;
};

RigaFatturaModificabile* riga(VistaFattura* v, std::size_t i) {
    return v->righe().at(i);
}

// Clicks the save button, which reads "Salva bozza" on a draft and "Salva" on a rejected invoice.
void salva(VistaFattura* v) {
    test::clicca(v->pulsante_salva());
}

// `pulsante_emetti` is null on documents that already have a number, so this is called only on
// drafts.
void emetti(VistaFattura* v) {
    test::clicca(v->pulsante_emetti());
}

} // namespace

class TestFatturaEditor : public QObject {
    Q_OBJECT
private slots:
    // The quote's line with an Italian price and quantity, a second line at 10 %: the totals
    // follow the typing, "Salva bozza" keeps a draft without a number, "Emetti" gives it 1/2026,
    // and the file holds the cents.
    void dalPreventivoSalvaLaPrimaDellAnno() {
        Programma p;
        VistaFattura* v = p.dal_preventivo();
        QCOMPARE(test::etichetta(v, QStringLiteral("Nuova fattura"))->objectName(),
                 QStringLiteral("titoloVista"));
        QCOMPARE(v->cliente()->currentText(), QStringLiteral("Bianchi Logistica"));
        QCOMPARE(v->data()->text(), QStringLiteral("16/12/2026"));
        QCOMPARE(v->scadenza()->text(), QStringLiteral("15/01/2027"));
        QCOMPARE(v->pagamento()->currentText(), QStringLiteral("Bonifico (MP05)"));
        QCOMPARE(riga(v, 0)->descrizione()->text(), QStringLiteral("Trasporto Bologna - Milano"));
        QCOMPARE(riga(v, 0)->prezzo()->text(), QStringLiteral("1200,00"));
        QCOMPARE(v->totale()->text(), QStringLiteral("Totale € 1.464,00"));

        // 1.234,56 × 1,5 = 1.851,84, shown at once in the line's amount.
        test::scrivi(riga(v, 0)->prezzo(), QStringLiteral("1.234,56"));
        test::scrivi(riga(v, 0)->quantita(), QStringLiteral("1,5"));
        QCOMPARE(riga(v, 0)->importo()->text(), QStringLiteral("€ 1.851,84"));
        test::clicca(test::pulsante(v, QStringLiteral("Aggiungi riga")));
        QCOMPARE(v->righe().size(), std::size_t{2});
        // A new line takes the focus on its description, so typing can start at once.
        QCOMPARE(QApplication::focusWidget(), riga(v, 1)->descrizione());
        test::manda_tasti(riga(v, 1)->descrizione(), QStringLiteral("Sosta"));
        test::scrivi(riga(v, 1)->quantita(), QStringLiteral("2"));
        test::scrivi(riga(v, 1)->prezzo(), QStringLiteral("50"));
        // The line's rate is picked from the list as a user would.
        test::scegli(riga(v, 1)->iva(), QStringLiteral("10%"));
        // 1.851,84 at 22 % is 407,40 of tax; 100,00 at 10 % is 10,00.
        QCOMPARE(v->imponibile()->text(), QStringLiteral("Imponibile € 1.951,84"));
        QCOMPARE(v->imposta()->text(), QStringLiteral("IVA € 417,40"));
        QCOMPARE(v->totale()->text(), QStringLiteral("Totale € 2.369,24"));
        QVERIFY(v->ha_modifiche());

        QCOMPARE(v->pulsante_salva()->text(), QStringLiteral("Salva bozza"));
        salva(v);
        QCOMPARE(p.errori(), QStringList());
        QCOMPARE(p.salvate.size(), std::size_t{1});
        QCOMPARE(get_fattura(p.salvate.front())->stato, std::string(BOZZA));
        QCOMPARE(get_fattura(p.salvate.front())->documento.numero, 0);
        QVERIFY(test::mostrata(v, QStringLiteral("Bozza di fattura")));
        emetti(v);
        QCOMPARE(p.errori(), QStringList());
        // Issuing saves the same record again, so its id is reported a second time.
        QCOMPARE(p.salvate, (std::vector<std::int64_t>{p.salvate.front(), p.salvate.front()}));
        const auto salvata = get_fattura(p.salvate.front());
        QVERIFY(salvata);
        QCOMPARE(salvata->stato, std::string(DA_INVIARE));
        // The first invoice of the year gets 1/2026.
        QCOMPARE(numero_fattura(salvata->documento.numero, salvata->documento.anno),
                 std::string("1/2026"));
        QCOMPARE(salvata->dati.id_preventivo, std::optional<std::int64_t>(1));
        QCOMPARE(salvata->dati.id_cliente, std::optional<std::int64_t>(1));
        // The due date shown at opening, 30 days after `OGGI`, is what gets stored.
        QCOMPARE(salvata->dati.scadenza, std::optional<year_month_day>(2027y / 1 / 15));
        const auto& righe = salvata->dati.righe;
        QCOMPARE(righe.size(), std::size_t{2});
        // "1,5" is stored as 150 hundredths and "1.234,56" as 123456 cents.
        QCOMPARE(righe[0].quantita_centesimi, 150);
        QCOMPARE(righe[0].prezzo_centesimi, 123456);
        QCOMPARE(righe[0].aliquota_centesimi, 2200);
        QCOMPARE(righe[1].descrizione, std::string("Sosta"));
        QCOMPARE(righe[1].quantita_centesimi, 200);
        QCOMPARE(righe[1].prezzo_centesimi, 5000);
        QCOMPARE(righe[1].aliquota_centesimi, 1000);
        // 195184 taxable + 41740 tax = 236924 cents, the € 2.369,24 shown.
        QCOMPARE(totali_fattura(righe).totale_centesimi, 236924);
        // After the save the saved state becomes the new reference, so nothing counts as changed.
        QVERIFY(!v->ha_modifiche());
        QVERIFY(test::mostrata(v, QStringLiteral("Fattura N. 1/2026")));
    }

    // Amounts without VAT over 77,47 show the stamp duty as they are typed, and one click charges
    // it to the client as a line of its own, which the save keeps.
    void impostaDiBolloAddebitata() {
        Programma p;
        VistaFattura* v = p.dal_preventivo();
        // With only the quote's 22 % line, no stamp duty is due.
        QVERIFY(!v->bollo()->isVisible());
        test::clicca(test::pulsante(v, QStringLiteral("Aggiungi riga")));
        test::manda_tasti(riga(v, 1)->descrizione(), QStringLiteral("Servizio fuori campo"));
        // A line outside VAT; only such amounts count toward the 77,47 threshold.
        test::scegli(riga(v, 1)->iva(), QStringLiteral("0% N2.2 – Non soggette (altri casi)"));
        test::scrivi(riga(v, 1)->prezzo(), QStringLiteral("77,47"));
        // Exactly 77,47 is still below the threshold; one cent more shows the notice.
        QVERIFY(!v->bollo()->isVisible());
        test::scrivi(riga(v, 1)->prezzo(), QStringLiteral("77,48"));
        QVERIFY(v->bollo()->isVisible());
        QCOMPARE(v->bollo()->text(),
                 QStringLiteral("Imposta di bollo € 2,00: assolta in modo virtuale"));
        QVERIFY(v->addebita_bollo()->isVisible());
        // The click adds the duty as a third line, hides its own button and keeps the notice.
        test::clicca(v->addebita_bollo());
        QCOMPARE(v->righe().size(), std::size_t{3});
        QCOMPARE(riga(v, 2)->descrizione()->text(), QStringLiteral("Imposta di bollo"));
        QVERIFY(!v->addebita_bollo()->isVisible());
        QVERIFY(v->bollo()->isVisible());
        // 1.200,00 at 22 % is 1.464,00; with 77,48 and 2,00 outside VAT, 1.543,48.
        QCOMPARE(v->totale()->text(), QStringLiteral("Totale € 1.543,48"));
        salva(v);
        QCOMPARE(p.errori(), QStringList());
        const auto salvata = get_fattura(p.salvate.at(0));
        // The added line is stored as 200 cents with nature N1, and the duty is still due with it.
        QCOMPARE(salvata->dati.righe.at(2).natura, std::string("N1"));
        QCOMPARE(salvata->dati.righe.at(2).prezzo_centesimi, 200);
        QVERIFY(bollo_dovuto(salvata->dati.righe));
    }

    // A client under split payment shows what is left to pay once the VAT goes to the state.
    void scissioneDeiPagamentiNeiTotali() {
        Programma p;
        // Only client 2 is put under split payment; the editor opens on client 1.
        QVERIFY(update_cliente_con_dati_fiscali(2, {}, {{"scissione_pagamenti", "Sì"}}).ok);
        VistaFattura* v = p.dal_preventivo();
        QVERIFY(!v->netto()->isVisible());
        test::scegli(v->cliente(), QStringLiteral("Rossi Trasporti"));
        QVERIFY(v->netto()->isVisible());
        QCOMPARE(v->totale()->text(), QStringLiteral("Totale € 1.464,00"));
        // 1.464,00 − 264,00 of VAT = 1.200,00, the taxable amount.
        QCOMPARE(v->netto()->text(), QStringLiteral("Netto a pagare € 1.200,00"));
        test::scrivi(riga(v, 0)->prezzo(), QStringLiteral("1.000,00"));
        // The net amount follows a typed price: 1.000,00 taxable gives 1.000,00 to pay.
        QCOMPARE(v->netto()->text(), QStringLiteral("Netto a pagare € 1.000,00"));
        test::scegli(v->cliente(), QStringLiteral("Bianchi Logistica"));
        QVERIFY(!v->netto()->isVisible());
    }

    // Lines come and go; the focus follows, and the file keeps only what is left.
    void righeAggiunteERimosse() {
        Programma p;
        VistaFattura* v = p.dal_preventivo();
        for (const char* descrizione : {"Sosta", "Scarico"}) {
            test::clicca(test::pulsante(v, QStringLiteral("Aggiungi riga")));
            // The new line already has the focus, so the typed keys land in its description.
            test::manda_tasti(QApplication::focusWidget(), QString::fromLatin1(descrizione));
            test::manda_tasti(riga(v, v->righe().size() - 1)->prezzo(), QStringLiteral("10"));
        }
        QCOMPARE(v->righe().size(), std::size_t{3});
        QCOMPARE(riga(v, 2)->rimuovi()->accessibleName(), QStringLiteral("Rimuovi riga"));
        // Removing the middle line ("Sosta") moves "Scarico" to index 1 and gives it the focus.
        test::clicca(riga(v, 1)->rimuovi());
        QCOMPARE(v->righe().size(), std::size_t{2});
        QCOMPARE(riga(v, 1)->descrizione()->text(), QStringLiteral("Scarico"));
        QCOMPARE(QApplication::focusWidget(), riga(v, 1)->descrizione());
        // 1.200,00 + 10,00 for "Scarico"; the removed line's 10,00 is gone.
        QCOMPARE(v->imponibile()->text(), QStringLiteral("Imponibile € 1.210,00"));
        salva(v);
        QCOMPARE(p.errori(), QStringList());
        const auto salvata = get_fattura(p.salvate.at(0));
        QCOMPARE(salvata->dati.righe.size(), std::size_t{2});
        QCOMPARE(salvata->dati.righe[1].descrizione, std::string("Scarico"));
        QCOMPARE(salvata->dati.righe[1].prezzo_centesimi, 1000);

        // Every line removed: the store asks for one.
        test::clicca(riga(v, 0)->rimuovi());
        test::clicca(riga(v, 0)->rimuovi());
        QVERIFY(v->righe().empty());
        QCOMPARE(v->totale()->text(), QStringLiteral("Totale € 0,00"));
        salva(v);
        QCOMPARE(p.errori().size(), 1);
        QVERIFY2(p.errori().at(0).startsWith(QStringLiteral("Il documento non è stato salvato.")),
                 qPrintable(p.errori().at(0)));
        QVERIFY(p.errori().at(0).contains(QStringLiteral("non ha righe")));
        // The refused save leaves the stored draft with its two lines.
        QCOMPARE(get_fattura(p.salvate.at(0))->dati.righe.size(), std::size_t{2});
    }

    // A line at 0 % names its nature: refused without one, then saved with N3.1.
    // Another workstation changes a document open here. Its change to a field the editor left
    // alone is kept without a question and shown (the payment method, beside the editor's line);
    // where both changed the lines the question names them with both versions: "Annulla" keeps
    // its change, "Ricarica" asks for the stored document, "Sovrascrivi" writes the editor's
    // lines and keeps its other changes; a document it sent meanwhile is not changed.
    void unDocumentoCambiatoAltroveSiUnisce() {
        Programma p;
        // A stored draft opened with its id, so the save compares with what is stored.
        const std::int64_t id = bozza_del(OGGI);
        VistaFattura* editor = p.apri(get_fattura(id)->dati, id);
        DatiFattura altrove = get_fattura(id)->dati;
        // The other workstation changes only the payment method; the editor then changes only the
        // line's description. The save merges both without a question.
        altrove.modalita_pagamento = "MP08";
        QVERIFY(update_fattura(id, altrove).ok);
        test::scrivi(editor->righe()[0]->descrizione(), QStringLiteral("Trasporto urgente"));
        salva(editor);
        QVERIFY(p.chiamate({"scegli_tra"}).empty());
        QCOMPARE(get_fattura(id)->dati.righe[0].descrizione, std::string("Trasporto urgente"));
        QCOMPARE(get_fattura(id)->dati.modalita_pagamento, std::string("MP08"));
        QCOMPARE(editor->pagamento()->currentData().toString(), QStringLiteral("MP08"));

        altrove = get_fattura(id)->dati;
        // This time both sides change the same line, price there and description here, so «Righe»
        // conflicts.
        altrove.righe[0].prezzo_centesimi = 55500;
        QVERIFY(update_fattura(id, altrove).ok);
        test::scrivi(editor->righe()[0]->descrizione(), QStringLiteral("Trasporto espresso"));
        // Choice 2 is "Annulla": the stored line stays as the other workstation left it, as the
        // checks after the question show.
        p.interazione->scelte = {2};
        salva(editor);
        QCOMPARE(p.chiamate({"scegli_tra"}).size(), std::size_t{1});
        const QString domanda = p.chiamate({"scegli_tra"})[0].testo;
        QVERIFY2(domanda.startsWith(
                     QStringLiteral("Il record è stato modificato da un'altra postazione")),
                 qPrintable(domanda));
        // The question shows the line as the editor has it (€ 1000,00 from `dati_del`) beside the
        // stored one (€ 555,00).
        QVERIFY2(domanda.contains(QStringLiteral(
                     "«Righe»: tuo «Trasporto espresso: 1 × € 1000,00, IVA 22%», dell'altra "
                     "postazione «Trasporto urgente: 1 × € 555,00, IVA 22%»")),
                 qPrintable(domanda));
        QCOMPARE(get_fattura(id)->dati.righe[0].descrizione, std::string("Trasporto urgente"));
        QCOMPARE(get_fattura(id)->dati.righe[0].prezzo_centesimi, 55500);

        // Choice 0 is "Sovrascrivi": the editor's line replaces the stored one whole, price
        // included, and the stored MP08 payment survives.
        p.interazione->scelte = {0};
        salva(editor);
        QCOMPARE(p.chiamate({"scegli_tra"}).size(), std::size_t{2});
        QCOMPARE(get_fattura(id)->dati.righe[0].descrizione, std::string("Trasporto espresso"));
        QCOMPARE(get_fattura(id)->dati.righe[0].prezzo_centesimi, 100000);
        QCOMPARE(get_fattura(id)->dati.modalita_pagamento, std::string("MP08"));
        // Saved again without another writer: no question.
        test::scrivi(editor->righe()[0]->descrizione(), QStringLiteral("Trasporto notturno"));
        // No other write came in between, so this save asks nothing.
        salva(editor);
        QCOMPARE(p.chiamate({"scegli_tra"}).size(), std::size_t{2});
        QCOMPARE(get_fattura(id)->dati.righe[0].descrizione, std::string("Trasporto notturno"));
        QCOMPARE(get_fattura(id)->dati.modalita_pagamento, std::string("MP08"));

        // "Ricarica": nothing written, the stored document asked for in place of the editor.
        altrove = get_fattura(id)->dati;
        altrove.righe[0].descrizione = "Trasporto altrui";
        QVERIFY(update_fattura(id, altrove).ok);
        test::scrivi(editor->righe()[0]->descrizione(), QStringLiteral("Trasporto mio"));
        // Choice 1 is "Ricarica": nothing is written, and the id goes to the reload callback.
        p.interazione->scelte = {1};
        salva(editor);
        QCOMPARE(p.chiamate({"scegli_tra"}).size(), std::size_t{3});
        QCOMPARE(p.ricaricate, std::vector<std::int64_t>{id});
        QCOMPARE(get_fattura(id)->dati.righe[0].descrizione, std::string("Trasporto altrui"));

        // Issued from another workstation: nothing of the editor's lands any more.
        QVERIFY(numera_fattura(id).ok);
        test::scrivi(editor->righe()[0]->descrizione(), QStringLiteral("Troppo tardi"));
        salva(editor);
        QCOMPARE(get_fattura(id)->dati.righe[0].descrizione, std::string("Trasporto altrui"));
        QVERIFY(p.errori().back().contains(QStringLiteral("è stato emesso: non si modifica")));
    }

    void zeroPercentoVuoleLaNatura() {
        Programma p;
        VistaFattura* v = p.dal_preventivo();
        // Plain "0%" carries no nature, so the tax drops to 0 but the save must fail.
        test::scegli(riga(v, 0)->iva(), QStringLiteral("0%"));
        QCOMPARE(v->imposta()->text(), QStringLiteral("IVA € 0,00"));
        salva(v);
        QCOMPARE(p.errori().size(), 1);
        QVERIFY2(p.errori().at(0).contains(
                     QStringLiteral("Riga 1: con IVA allo 0% va indicata la natura")),
                 qPrintable(p.errori().at(0)));
        // The refused save reaches neither the callback nor the modified flag.
        QVERIFY(p.salvate.empty());
        QVERIFY(v->ha_modifiche());

        test::scegli(riga(v, 0)->iva(), QStringLiteral("0% N3.1 – Non imponibili (esportazioni)"));
        salva(v);
        // The error count stays at 1, so this save went through.
        QCOMPARE(p.errori().size(), 1);
        const auto salvata = get_fattura(p.salvate.at(0));
        QCOMPARE(salvata->dati.righe.at(0).aliquota_centesimi, 0);
        QCOMPARE(salvata->dati.righe.at(0).natura, std::string("N3.1"));
    }

    // Numbers follow dates: a draft dated before the last issued invoice is kept as a draft and
    // not issued; a date that is no date is not even saved; a fitting one is issued.
    void dataPrimaDellUltimaFattura() {
        Programma p;
        // An issued invoice dated 10/12/2026 takes 1/2026.
        fattura_del(2026y / 12 / 10);
        VistaFattura* v = p.dal_preventivo();
        test::scrivi(v->data(), QStringLiteral("09/12/2026"));
        // The draft is stored, but it is neither numbered nor reported to the callback.
        emetti(v);
        QCOMPARE(p.errori().size(), 1);
        QVERIFY2(p.errori().at(0).startsWith(
                     QStringLiteral("La bozza è salvata, ma non è stata emessa:\n\nLa data non "
                                    "può essere precedente a quella del documento N. 1/2026")),
                 qPrintable(p.errori().at(0)));
        QVERIFY(p.salvate.empty());
        // The issued invoice plus the new draft.
        QCOMPARE(get_elenco_fatture()->size(), std::size_t{2});
        QVERIFY(test::mostrata(v, QStringLiteral("Bozza di fattura")));

        // There is no 32 December; the error names the field 'Data'.
        test::scrivi(v->data(), QStringLiteral("32/12/2026"));
        emetti(v);
        QVERIFY2(p.errori().at(1).contains(QStringLiteral("'Data'")), qPrintable(p.errori().at(1)));
        test::scrivi(v->data(), QStringLiteral("16/12/2026"));
        // 16/12 is after 10/12, so the same draft is issued as number 2, and the list still holds
        // two documents.
        emetti(v);
        QCOMPARE(p.errori().size(), 2);
        QCOMPARE(get_fattura(p.salvate.at(0))->documento.numero, 2);
        QCOMPARE(get_elenco_fatture()->size(), std::size_t{2});
    }

    // What the electronic invoice would lack is said at once at "Emetti", with a button to each
    // place it is fixed; the draft stays saved and unnumbered.
    void emettereProponeDoveCorreggere() {
        Programma p;
        // A company VAT number that the issue check reports as not valid.
        update_azienda({{"ragione_sociale", "Corvello Trasporti S.r.l."}, {"piva", "01234567890"}});
        // Client 1 loses its VAT number and gets a four-digit postal code, giving two more
        // problems.
        update_cliente_con_dati_fiscali(1, {{"piva", ""}}, {{"cap", "2010"}});
        VistaFattura* v = p.dal_preventivo();
        // "Salva" keeps the draft and says it already, staying open.
        salva(v);
        // "Salva" already lists the problems in a question titled "Documento salvato", yet the
        // callback is not called.
        QCOMPARE(p.chiamate({"scegli_tra"}).size(), std::size_t{1});
        QCOMPARE(p.chiamate({"scegli_tra"}).front().titolo, QStringLiteral("Documento salvato"));
        QVERIFY(p.salvate.empty());
        QCOMPARE(get_elenco_fatture()->size(), std::size_t{1});
        // Clears the recorded calls, so the next count covers the issue only.
        p.interazione->chiamate.clear();

        // Choice 1 is the second button, "Apri la scheda del cliente", so client 1 is opened and
        // the company is not.
        p.interazione->scelte = {1};
        emetti(v);
        const auto domande = p.chiamate({"scegli_tra"});
        QCOMPARE(domande.size(), std::size_t{1});
        QCOMPARE(domande.front().titolo, QStringLiteral("Documento non emesso"));
        const QString testo = domande.front().testo;
        for (const char* atteso :
             {"La partita IVA dell'azienda (Impostazioni & Backup) non è valida",
              "Il CAP del cliente deve avere 5 cifre («2010»)", "né partita IVA né codice fiscale"})
            QVERIFY2(testo.contains(QString::fromUtf8(atteso)), qPrintable(testo));
        QCOMPARE(domande.front().scelte, (QStringList{QStringLiteral("Apri i dati dell'azienda"),
                                                      QStringLiteral("Apri la scheda del cliente"),
                                                      QStringLiteral("Chiudi")}));
        QCOMPARE(p.clienti_aperti, std::vector<std::int64_t>{1});
        QCOMPARE(p.aperta_azienda, 0);
        QVERIFY(p.salvate.empty());
        QCOMPARE(get_elenco_fatture()->front()["stato"], Value(BOZZA));
        // After the refused issue the draft is still unnumbered.
        QVERIFY(get_elenco_fatture()->front()["numero"].e_nullo());
    }

    // A typed name stays as typed; one that is no client is refused.
    void clienteSconosciuto() {
        Programma p;
        VistaFattura* v = p.dal_preventivo();
        // A partial name typed into the choice stays as text and matches no client.
        test::digita(v->cliente(), QStringLiteral("Bianchi"));
        QCOMPARE(v->cliente()->currentText(), QStringLiteral("Bianchi"));
        salva(v);
        QCOMPARE(p.errori().size(), 1);
        QVERIFY2(p.errori().at(0).contains(QStringLiteral("\"Bianchi\" non è tra i clienti")),
                 qPrintable(p.errori().at(0)));
        QVERIFY(p.salvate.empty());
        QVERIFY(get_elenco_fatture()->empty());

        // The full typed name picks client 2.
        test::digita(v->cliente(), QStringLiteral("Rossi Trasporti"));
        salva(v);
        QCOMPARE(get_fattura(p.salvate.at(0))->dati.id_cliente, std::optional<std::int64_t>(2));
    }

    // An invoice the exchange system rejected is corrected under its number.
    void modificaTieneIlNumero() {
        Programma p;
        // Issued as 1/2026, then 2/2026 is issued after it; the first is then marked rejected.
        const std::int64_t prima = fattura_del(2026y / 12 / 10);
        fattura_del(2026y / 12 / 12);
        QVERIFY(update_stato_fattura(prima, SCARTATA).ok);
        VistaFattura* v = p.apri(get_fattura(prima)->dati, prima);
        QVERIFY(test::mostrata(v, QStringLiteral("Fattura N. 1/2026")));
        // A rejected invoice can be saved but not issued again: no issue button, and "Salva"
        // without "bozza".
        QVERIFY(!v->pulsante_emetti());
        QCOMPARE(v->pulsante_salva()->text(), QStringLiteral("Salva"));
        QVERIFY(!v->ha_modifiche());
        test::scrivi(riga(v, 0)->prezzo(), QStringLiteral("900"));
        salva(v);
        QCOMPARE(p.errori(), QStringList());
        QCOMPARE(p.salvate, std::vector<std::int64_t>{prima});
        const auto salvata = get_fattura(prima);
        QCOMPARE(salvata->documento.numero, 1);
        // 900 is stored as 90000 cents under the same number 1, and no new document is added.
        QCOMPARE(salvata->dati.righe.at(0).prezzo_centesimi, 90000);
        QCOMPARE(get_elenco_fatture()->size(), std::size_t{2});
    }

    // An issued document is shown, not changed, before it is sent and after.
    void inviataSoloInLettura() {
        Programma p;
        const std::int64_t id = fattura_del(2026y / 12 / 10);
        {
            // An issued document that has not been sent yet.
            VistaFattura* emessa = p.apri(get_fattura(id)->dati, id);
            QVERIFY(test::mostrata(emessa, QStringLiteral("Documento emesso: non si modifica e "
                                                          "non si elimina, perché il suo numero è "
                                                          "dato. Per correggerlo emetti una nota "
                                                          "di credito.")));
            QVERIFY(!emessa->pulsante_salva());
            QVERIFY(!emessa->pulsante_emetti());
            QVERIFY(emessa->data()->isReadOnly());
        }
        QVERIFY(update_stato_fattura(id, INVIATA).ok);
        // Replaces the editor opened in the block above, which is destroyed here.
        VistaFattura* v = p.apri(get_fattura(id)->dati, id);
        QVERIFY(test::mostrata(v, QStringLiteral("Fattura N. 1/2026")));
        QVERIFY(test::mostrata(v, QStringLiteral("Documento inviato: non si modifica. Per "
                                                 "correggerlo emetti una nota di credito.")));
        QVERIFY(!v->pulsante_salva());
        // Even line buttons such as "Aggiungi riga" and "Rimuovi riga" are hidden on a sent
        // document.
        for (auto* b : v->findChildren<QPushButton*>())
            QVERIFY2(!b->isVisible(), qPrintable(b->text()));
        QVERIFY(riga(v, 0)->prezzo()->isReadOnly());
        QVERIFY(v->data()->isReadOnly());
        QVERIFY(!v->cliente()->isEnabled());
        QVERIFY(!riga(v, 0)->iva()->isEnabled());
        QVERIFY(!v->ha_modifiche());
    }

    // A credit note says which invoice it corrects.
    void notaDiCredito() {
        Programma p;
        const std::int64_t id = fattura_del(2026y / 12 / 10);
        // A credit note built from the issued invoice, dated `OGGI`.
        VistaFattura* v = p.apri(nota_di_credito_da(*get_fattura(id), OGGI));
        QVERIFY(test::mostrata(v, QStringLiteral("Nuova nota di credito")));
        QVERIFY(test::mostrata(v, QStringLiteral("Rettifica la fattura N. 1/2026 del 10/12/2026")));
        salva(v);
        QCOMPARE(p.errori(), QStringList());
        const auto nota = get_fattura(p.salvate.at(0));
        QCOMPARE(nota->dati.tipo, std::string(TIPO_NOTA_DI_CREDITO));
        QCOMPARE(nota->dati.id_fattura_origine, std::optional<std::int64_t>(id));
        QVERIFY(test::mostrata(v, QStringLiteral("Bozza di nota di credito")));
        emetti(v);
        QCOMPARE(p.errori(), QStringList());
        // 1/2026 is taken by the invoice, so the credit note gets 2/2026.
        QVERIFY(test::mostrata(v, QStringLiteral("Nota di credito N. 2/2026")));
    }

    // Typing is a change; typing it back, or a line added and removed, is not.
    void modificheDopoLaDigitazione() {
        Programma p;
        VistaFattura* v = p.dal_preventivo();
        QVERIFY(!v->ha_modifiche());
        test::manda_tasti(riga(v, 0)->descrizione(), QStringLiteral("x"));
        QVERIFY(v->ha_modifiche());
        // Deleting the typed "x" restores the text as opened, so nothing counts as changed.
        QTest::keyClick(riga(v, 0)->descrizione(), Qt::Key_Backspace);
        QVERIFY(!v->ha_modifiche());
        test::clicca(test::pulsante(v, QStringLiteral("Aggiungi riga")));
        QVERIFY(v->ha_modifiche());
        test::clicca(riga(v, 1)->rimuovi());
        QVERIFY(!v->ha_modifiche());
        // A refusal is queued for any yes/no question; leaving must still be allowed, since the
        // editor is back to its opened content.
        p.interazione->risposte = {false};
        QVERIFY(puo_uscire(v, *p.interazione));
    }

    // An unreadable price is marked, and its line leaves the totals.
    void prezzoIlleggibile() {
        Programma p;
        VistaFattura* v = p.dal_preventivo();
        test::clicca(test::pulsante(v, QStringLiteral("Aggiungi riga")));
        // "30.000" can mean thirty or thirty thousand, so it is marked and left out of the totals.
        test::manda_tasti(riga(v, 1)->prezzo(), QStringLiteral("30.000"));
        QVERIFY(riga(v, 1)->prezzo()->property("errato").toBool());
        QCOMPARE(v->imponibile()->text(), QStringLiteral("Imponibile € 1.200,00"));
        QCOMPARE(riga(v, 1)->importo()->text(), QStringLiteral("—"));
        test::manda_tasti(riga(v, 1)->descrizione(), QStringLiteral("Sosta"));
        salva(v);
        QVERIFY2(p.errori().at(0).contains(QStringLiteral("Riga 2:")) &&
                     p.errori().at(0).contains(QStringLiteral("si può leggere in due modi")),
                 qPrintable(p.errori().at(0)));
        // Three decimals are also marked.
        test::scrivi(riga(v, 1)->prezzo(), QStringLiteral("30,125"));
        QVERIFY(riga(v, 1)->prezzo()->property("errato").toBool());
        // With both separators the reading is clear: 30.000,50, so the taxable amount is 1.200,00
        // + 30.000,50.
        test::scrivi(riga(v, 1)->prezzo(), QStringLiteral("30.000,50"));
        QVERIFY(!riga(v, 1)->prezzo()->property("errato").toBool());
        QCOMPARE(v->imponibile()->text(), QStringLiteral("Imponibile € 31.200,50"));
    }

    // Tab walks the fields in the order they are shown; the wheel changes no choice.
    void tabulazioneERotella() {
        Programma p;
        VistaFattura* v = p.dal_preventivo();
        test::clicca(test::pulsante(v, QStringLiteral("Aggiungi riga")));
        // Starts on the client choice, so the first Tab must reach the date.
        v->cliente()->setFocus(Qt::TabFocusReason);
        const std::vector<QWidget*> attesi = {v->data(),
                                              v->pagamento(),
                                              v->scadenza(),
                                              riga(v, 0)->descrizione(),
                                              riga(v, 0)->quantita(),
                                              riga(v, 0)->prezzo(),
                                              riga(v, 0)->iva(),
                                              riga(v, 0)->rimuovi(),
                                              riga(v, 1)->descrizione(),
                                              riga(v, 1)->quantita(),
                                              riga(v, 1)->prezzo(),
                                              riga(v, 1)->iva(),
                                              riga(v, 1)->rimuovi(),
                                              v->aggiungi(),
                                              v->pulsante_salva(),
                                              v->pulsante_emetti()};
        for (QWidget* atteso : attesi) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* ora = QApplication::focusWidget();
            // The focus may land on a proxy or on a child of the expected widget, such as the text
            // field inside a choice.
            QVERIFY2(ora == atteso || ora->focusProxy() == atteso || atteso->isAncestorOf(ora),
                     qPrintable(ora->objectName() + QLatin1Char(' ') + ora->accessibleName()));
        }
        SceltaProtetta* iva = riga(v, 0)->iva();
        const QPoint centro = iva->rect().center();
        // One notch of the wheel downward over the rate choice.
        QWheelEvent rotella(centro, iva->mapToGlobal(centro), {}, {0, -120}, Qt::NoButton,
                            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(iva, &rotella);
        // The wheel must leave the rate at 22 %.
        QCOMPARE(iva->currentText(), QStringLiteral("22%"));
    }

    // The editor at the smallest screen the program supports, for a look.
    void schermata() {
        Programma p;
        VistaFattura* v = p.dal_preventivo();
        test::clicca(test::pulsante(v, QStringLiteral("Aggiungi riga")));
        test::scegli(riga(v, 1)->iva(), QStringLiteral("0% N3.1 – Non imponibili (esportazioni)"));
        test::manda_tasti(riga(v, 1)->descrizione(), QStringLiteral("Sosta in dogana"));
        // An unreadable price, so its error marking appears in the pictures.
        test::manda_tasti(riga(v, 1)->prezzo(), QStringLiteral("abc"));
        v->resize(1280, 720);
        test::assesta();
        // One picture at the smallest supported screen, a second at the content-area size.
        QVERIFY(v->grab().save(QStringLiteral("/tmp/ed_editor.png")));
        v->resize(1040, 640);
        test::assesta();
        QVERIFY(v->grab().save(QStringLiteral("/tmp/ed_editor_area.png")));
    }
};

// The test runner for this class.
CORVELLO_TEST_MAIN(TestFatturaEditor)
#include "test_fattura_editor.moc"
