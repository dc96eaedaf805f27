/*
 * Builds the shared-database frame from the settings saved on this PC and the password read from
 * the credential store, then records those texts as the baseline ha_modifiche compares with.
 * server_digitato turns the fields into a ServerCondiviso or shows what is wrong, and salva, prova
 * and trasferisci all start from it. salva writes the password to the store before the settings
 * and stops short of the settings when the store refuses. prova and trasferisci run their work
 * through in_corso, with callbacks that hold the window and the Interazione rather than the frame.
 */
#include "views/RiquadroDatabaseCondiviso.h"

#include "Interazione.h"
#include "contenitori.h"
#include "dati/database.h"
#include "impostazioni_database.h"
#include "views/LavoriDatabase.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <charconv>

namespace corvello {

namespace {

QString testo(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

RiquadroDatabaseCondiviso::RiquadroDatabaseCondiviso(Interazione& interazione,
                                                     std::shared_ptr<CredentialStore> portachiavi,
                                                     QObject& contesto_lavori, QWidget* genitore)
    : QFrame(genitore), interazione_(interazione), portachiavi_(std::move(portachiavi)),
      contesto_lavori_(contesto_lavori) {
    // Drawn like the company's frames, under a name of its own: its fields are not the company's.
    setObjectName(QStringLiteral("riquadroDatabase"));
    auto* griglia = new QGridLayout(this);
    griglia->setContentsMargins(16, 12, 16, 16);
    griglia->setHorizontalSpacing(16);
    auto* titolo = new QLabel(QStringLiteral("Database condiviso"), this);
    titolo->setObjectName(QStringLiteral("titoloSezione"));
    griglia->addWidget(titolo, 0, 0, 1, 3);

    // The saved settings do not include the password, which comes from the store below.
    const ImpostazioniDatabase salvate = leggi_impostazioni_database();
    int r = 1;
    // Each call puts a label and a fixed-width entry on row r and moves r on, so the order of the
    // calls below is the order of the rows.
    auto campo = [&](const QString& etichetta, const QString& valore) {
        auto* l = new QLabel(etichetta, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* e = new QLineEdit(valore, this);
        e->setFixedWidth(400);
        griglia->addWidget(l, r, 0);
        griglia->addWidget(e, r++, 1, Qt::AlignLeft);
        return e;
    };
    host_ = campo(QStringLiteral("Server"), salvate.host);
    // Shown as text and read back by server_digitato, which rejects anything but a whole number
    // from 1 to 65535.
    porta_ = campo(QStringLiteral("Porta"), QString::number(salvate.porta));
    database_ = campo(QStringLiteral("Nome database"), salvate.database);
    utente_ = campo(QStringLiteral("Utente"), salvate.utente);
    // Created empty and filled from the store below, so a failed read leaves it empty.
    password_ = campo(QStringLiteral("Password"), QString());
    password_->setEchoMode(QLineEdit::Password);
    std::string errore;
    // No value here means the store could not be read. salva then treats an empty entry as keeping
    // the stored password.
    password_mostrata_ = leggi_password_database(*portachiavi_, errore);
    password_->setText(testo(password_mostrata_.value_or("")));
    if (!password_mostrata_) {
        auto* nota = new QLabel(QStringLiteral("Impossibile leggere la password: %1. Lasciando "
                                               "il campo vuoto, la password salvata resta com'è.")
                                    .arg(testo(errore)),
                                this);
        nota->setObjectName(QStringLiteral("notaImpostazioni"));
        nota->setWordWrap(true);
        nota->setFixedWidth(400);
        // The note takes a row of its own under the password entry, before the certificate row.
        griglia->addWidget(nota, r++, 1);
    }
    certificato_ = campo(QStringLiteral("Certificato CA (facoltativo)"), salvate.certificato_ca);
    auto* sfoglia = pulsante(QStringLiteral("Sfoglia…"), "", this);
    connect(sfoglia, &QPushButton::clicked, this, &RiquadroDatabaseCondiviso::sfoglia_certificato);
    // r - 1 is the certificate's row, since campo has already moved r past it.
    griglia->addWidget(sfoglia, r - 1, 2, Qt::AlignLeft);

    // Never in clear unless the user says so, knowing what it means.
    rete_fidata_ =
        new QCheckBox(QStringLiteral("Rete locale fidata: connessione non cifrata"), this);
    rete_fidata_->setChecked(salvate.rete_fidata);
    griglia->addWidget(rete_fidata_, r++, 1, 1, 2);
    auto* avviso = new QLabel(QStringLiteral("Solo per un server che non offre la cifratura, in "
                                             "una rete di cui ti fidi: la password e i dati "
                                             "viaggerebbero leggibili da chiunque sia sulla rete."),
                              this);
    avviso->setObjectName(QStringLiteral("notaImpostazioni"));
    avviso->setWordWrap(true);
    griglia->addWidget(avviso, r++, 1, 1, 2);

    attivo_ = new QCheckBox(QStringLiteral("Usa il database condiviso su questa postazione"), this);
    attivo_->setChecked(salvate.attivo);
    griglia->addWidget(attivo_, r++, 1, 1, 2);
    auto* nota = new QLabel(QStringLiteral("Le modifiche hanno effetto al prossimo avvio del "
                                           "programma."),
                            this);
    nota->setObjectName(QStringLiteral("notaImpostazioni"));
    nota->setWordWrap(true);
    griglia->addWidget(nota, r++, 1, 1, 2);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->setContentsMargins(0, 8, 0, 0);
    pulsanti->setSpacing(12);
    prova_ = pulsante(QStringLiteral("Prova connessione"), "avviso", this);
    auto* salva_connessione = pulsante(QStringLiteral("Salva connessione"), "primario", this);
    trasferisci_ = pulsante(QStringLiteral("Trasferisci il database sul server"), "avviso", this);
    connect(prova_, &QPushButton::clicked, this, &RiquadroDatabaseCondiviso::prova);
    connect(salva_connessione, &QPushButton::clicked, this, [this] { salva(); });
    connect(trasferisci_, &QPushButton::clicked, this, &RiquadroDatabaseCondiviso::trasferisci);
    for (QPushButton* p : {prova_, salva_connessione, trasferisci_})
        pulsanti->addWidget(p, 1);
    // The buttons share the last row across all three columns, with equal stretch each.
    griglia->addLayout(pulsanti, r, 0, 1, 3);
    // The entries keep their width; what is left goes to the right of the browse button.
    griglia->setColumnStretch(2, 1);
    // The values just shown become the baseline; without it, ha_modifiche would compare against
    // nothing recorded.
    ricorda();
}

void RiquadroDatabaseCondiviso::ricorda() {
    // Taken again after each save, so ha_modifiche reports only changes made since then.
    iniziali_.ricorda({host_, porta_, database_, utente_, password_, certificato_});
    attivo_salvato_ = attivo_->isChecked();
    rete_fidata_salvata_ = rete_fidata_->isChecked();
}

bool RiquadroDatabaseCondiviso::ha_modifiche() const {
    // True when any of the six entries' texts or either check box differs from what ricorda
    // recorded.
    return iniziali_.cambiati() || attivo_->isChecked() != attivo_salvato_ ||
           rete_fidata_->isChecked() != rete_fidata_salvata_;
}

void RiquadroDatabaseCondiviso::sfoglia_certificato() {
    const QString scelto = interazione_.scegli_file(
        window(), QStringLiteral("Certificato dell'autorità del server"),
        QStringLiteral("Certificati (*.crt *.pem *.cer);;Tutti i file (*)"));
    // A cancelled dialog gives an empty name, which leaves the entry as it was.
    if (!scelto.isEmpty()) certificato_->setText(scelto);
}

std::optional<ServerCondiviso>
RiquadroDatabaseCondiviso::server_digitato(bool completo, const QString& conseguenza) const {
    // Shows the error with conseguenza after a space when given, and yields the empty result the
    // caller returns.
    auto rifiuta = [&](const QString& motivo) {
        interazione_.errore(window(), QStringLiteral("Errore"),
                            conseguenza.isEmpty() ? motivo
                                                  : motivo + QLatin1Char(' ') + conseguenza);
        return std::nullopt;
    };
    const QString host = host_->text().trimmed();
    const QString database = database_->text().trimmed();
    // When not completo, as in a save with the shared database off, server and database name may
    // be empty; the port is checked either way.
    if (completo && host.isEmpty())
        return rifiuta(QStringLiteral("Indica il server del database condiviso (campo «Server»)."));
    if (completo && database.isEmpty())
        return rifiuta(QStringLiteral("Indica il nome del database condiviso (campo «Nome "
                                      "database»)."));
    const std::string scritta = porta_->text().trimmed().toStdString();
    int porta = 0;
    // Example: "5432" parses whole and passes. "54a" stops before the end, "" fails to parse and
    // "70000" is out of range, so all three are rejected.
    const auto [fine, errore] =
        std::from_chars(scritta.data(), scritta.data() + scritta.size(), porta);
    if (errore != std::errc() || fine != scritta.data() + scritta.size() || porta < 1 ||
        porta > 65535)
        return rifiuta(QStringLiteral("«Porta» deve essere un numero intero da 1 a 65535."));
    // The password is taken as typed; the other text fields are trimmed.
    return ServerCondiviso{host.toStdString(),
                           porta,
                           database.toStdString(),
                           utente_->text().trimmed().toStdString(),
                           password_->text().toStdString(),
                           certificato_->text().trimmed().toStdString(),
                           rete_fidata_->isChecked()};
}

bool RiquadroDatabaseCondiviso::salva() {
    const QString nulla = QStringLiteral("Nulla è stato salvato.");
    // Server and database name are required only when the shared database is checked.
    const auto server = server_digitato(attivo_->isChecked(), nulla);
    if (!server) return false;
    // The store changes only when the entry did: a password that could not be read stays as it
    // is while the entry is left empty.
    if (server->password != password_mostrata_.value_or("")) {
        const auto risposta = server->password.empty()
                                  ? portachiavi_->rimuovi(VOCE_PASSWORD_DATABASE)
                                  : portachiavi_->imposta(VOCE_PASSWORD_DATABASE, server->password);
        // Without a store nothing was there to remove.
        const bool fatto =
            risposta.stato == CredentialStore::Stato::ok ||
            (server->password.empty() && risposta.stato == CredentialStore::Stato::non_disponibile);
        // On failure nothing is saved: the settings below are written only after the store
        // accepted the change.
        if (!fatto) {
            QString motivo = QStringLiteral("La password del database condiviso non è stata "
                                            "salvata nel portachiavi del desktop");
            if (!risposta.errore.empty())
                motivo += QStringLiteral(" (%1)").arg(testo(risposta.errore));
            interazione_.errore(window(), QStringLiteral("Errore"),
                                motivo +
                                    QStringLiteral(". Per sicurezza non viene scritta "
                                                   "altrove. ") +
                                    nulla);
            return false;
        }
        // The new value is what the next save compares with.
        password_mostrata_ = server->password;
    }
    salva_impostazioni_database({attivo_->isChecked(), testo(server->host), server->porta,
                                 testo(server->database), testo(server->utente),
                                 testo(server->certificato_ca), server->rete_fidata});
    // The saved values become the new baseline for ha_modifiche.
    ricorda();
    interazione_.informa(window(), QStringLiteral("Database condiviso"),
                         QStringLiteral("Connessione salvata. Le modifiche hanno effetto al "
                                        "prossimo avvio del programma."));
    return true;
}

void RiquadroDatabaseCondiviso::in_corso(QPushButton* pulsante, const QString& mentre,
                                         std::function<Esito()> lavoro,
                                         std::function<void(const Esito&)> fine) {
    // The label is restored from this copy when the work ends.
    const QString testo_pulsante = pulsante->text();
    pulsante->setEnabled(false);
    pulsante->setText(mentre);
    // The button may be destroyed before the result arrives. QPointer is then null, the button is
    // skipped, and fine still gets the result.
    QPointer<QPushButton> guardato = pulsante;
    avvia_lavoro_database(&contesto_lavori_, std::move(lavoro),
                          [guardato, testo_pulsante, fine = std::move(fine)](const Esito& esito) {
                              if (guardato) { // the view may have been left meanwhile
                                  guardato->setEnabled(true);
                                  guardato->setText(testo_pulsante);
                              }
                              fine(esito);
                          });
}

void RiquadroDatabaseCondiviso::prova() {
    // A test needs server and database name, and an error box adds no further sentence.
    const auto server = server_digitato(true, QString());
    if (!server) return;
    // The callback holds the window through QPointer and the Interazione by pointer, not this,
    // because the frame may be gone when the result comes back.
    QPointer<QWidget> finestra = window();
    Interazione* interazione = &interazione_;
    in_corso(
        prova_, QStringLiteral("Prova in corso…"),
        [connessione = stringa_connessione(*server)] { return prova_connessione(connessione); },
        [finestra, interazione](const Esito& esito) {
            if (esito.ok)
                interazione->informa(finestra, QStringLiteral("Database condiviso"),
                                     testo(esito.testo));
            else
                interazione->avvisa(finestra, QStringLiteral("Connessione non riuscita"),
                                    testo(esito.testo));
        });
}

void RiquadroDatabaseCondiviso::trasferisci() {
    // Both server and database name are required, and an error adds that nothing was transferred.
    const auto server = server_digitato(true, QStringLiteral("Nulla è stato trasferito."));
    if (!server) return;
    // Nothing starts until the user confirms; the backup folder named is the current working
    // folder.
    if (!interazione_.chiedi(
            window(), QStringLiteral("Trasferisci il database sul server"),
            QStringLiteral("Copiare il database di questa postazione sul server «%1/%2»?\nIl "
                           "contenuto attuale del server sarà sostituito; una copia di sicurezza "
                           "sarà salvata prima nella cartella:\n%3")
                .arg(testo(server->host), testo(server->database),
                     QDir::toNativeSeparators(QDir::currentPath()))))
        return;
    QPointer<QWidget> finestra = window();
    Interazione* interazione = &interazione_;
    in_corso(
        trasferisci_, QStringLiteral("Trasferimento in corso…"),
        [connessione = stringa_connessione(*server)] {
            // Runs on the worker thread, copying the local database named DATABASE_NAME to the
            // server.
            const EsitoTrasferimento trasferito =
                trasferisci_sul_server(connessione, DATABASE_NAME);
            // A failure is passed back unchanged; the finishing callback prefixes it with the
            // transfer failure text.
            if (!trasferito.esito.ok) return trasferito.esito;
            std::string fatto = "Il database di questa postazione è stato copiato sul server.";
            // On success, the result's text, when not empty, is shown as where the server's
            // previous content was kept, and the report's text follows it.
            if (!trasferito.esito.testo.empty())
                fatto += "\nIl contenuto precedente del server è stato conservato in:\n" +
                         trasferito.esito.testo;
            if (const std::string resoconto = trasferito.resoconto.testo(); !resoconto.empty())
                fatto += "\n" + resoconto;
            return Esito{true, fatto};
        },
        [finestra, interazione](const Esito& esito) {
            // A failure is shown as an error, and a success as information with the message built
            // on the worker.
            if (!esito.ok) {
                interazione->errore(
                    finestra, QStringLiteral("Errore"),
                    QStringLiteral("Trasferimento non riuscito: %1").arg(testo(esito.testo)));
                return;
            }
            interazione->informa(finestra, QStringLiteral("Trasferimento"), testo(esito.testo));
        });
}

} // namespace corvello
