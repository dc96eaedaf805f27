/*
 * Loads and stores the shared database choices in the group database_condiviso of the per-user
 * QSettings store. It turns them into a ServerCondiviso with a password the caller supplies. It
 * reads that password from the credential store entry VOCE_PASSWORD_DATABASE, mapping each store
 * state to a password, an empty password or an error.
 */
#include "impostazioni_database.h"

#include <QSettings>

namespace corvello {

namespace {

QSettings impostazioni_locali() {
    return QSettings(QStringLiteral("Corvello"), QStringLiteral("Corvello"));
}

constexpr auto GRUPPO = "database_condiviso";

} // namespace

ImpostazioniDatabase leggi_impostazioni_database() {
    QSettings impostazioni = impostazioni_locali();
    impostazioni.beginGroup(QLatin1String(GRUPPO));
    ImpostazioniDatabase letto;
    letto.attivo = impostazioni.value(QStringLiteral("attivo"), false).toBool();
    letto.host = impostazioni.value(QStringLiteral("host")).toString();
    bool numero = false;
    const int porta = impostazioni.value(QStringLiteral("porta")).toInt(&numero);
    // A port that is missing, not a number or outside 1 to 65535 leaves the default 5432 from
    // ImpostazioniDatabase.
    if (numero && porta >= 1 && porta <= 65535) letto.porta = porta;
    letto.database = impostazioni.value(QStringLiteral("database")).toString();
    letto.utente = impostazioni.value(QStringLiteral("utente")).toString();
    letto.certificato_ca = impostazioni.value(QStringLiteral("certificato_ca")).toString();
    letto.rete_fidata = impostazioni.value(QStringLiteral("rete_fidata"), false).toBool();
    return letto;
}

void salva_impostazioni_database(const ImpostazioniDatabase& scelte) {
    QSettings impostazioni = impostazioni_locali();
    impostazioni.beginGroup(QLatin1String(GRUPPO));
    impostazioni.setValue(QStringLiteral("attivo"), scelte.attivo);
    impostazioni.setValue(QStringLiteral("host"), scelte.host);
    // Written as it is; reading checks the range again.
    impostazioni.setValue(QStringLiteral("porta"), scelte.porta);
    impostazioni.setValue(QStringLiteral("database"), scelte.database);
    impostazioni.setValue(QStringLiteral("utente"), scelte.utente);
    impostazioni.setValue(QStringLiteral("certificato_ca"), scelte.certificato_ca);
    impostazioni.setValue(QStringLiteral("rete_fidata"), scelte.rete_fidata);
}

void disattiva_database_condiviso() {
    QSettings impostazioni = impostazioni_locali();
    // Only the flag changes: host, user and the rest stay stored, so choosing the server again
    // finds them.
    impostazioni.setValue(QStringLiteral("%1/attivo").arg(QLatin1String(GRUPPO)), false);
}

// The password is taken by value and moved into the result; the settings never hold it.
ServerCondiviso server_impostato(const ImpostazioniDatabase& impostazioni, std::string password) {
    return {impostazioni.host.toStdString(),
            impostazioni.porta,
            impostazioni.database.toStdString(),
            impostazioni.utente.toStdString(),
            std::move(password),
            impostazioni.certificato_ca.toStdString(),
            impostazioni.rete_fidata};
}

QString nome_server(const ImpostazioniDatabase& impostazioni) {
    // For example, host "srv" and database "dati" give "srv/dati".
    return impostazioni.host + QLatin1Char('/') + impostazioni.database;
}

std::optional<std::string> leggi_password_database(CredentialStore& portachiavi,
                                                   std::string& errore) {
    auto risposta = portachiavi.leggi(VOCE_PASSWORD_DATABASE);
    switch (risposta.stato) {
    case CredentialStore::Stato::ok:
        return std::move(risposta.valore);
    // Without a store nothing can have been saved: the same as no entry.
    case CredentialStore::Stato::voce_assente:
    case CredentialStore::Stato::non_disponibile:
        return std::string();
    // A dismissed prompt gives nothing, with a reason of its own.
    case CredentialStore::Stato::annullato:
        errore = "lettura della password dal portachiavi del desktop annullata";
        return std::nullopt;
    case CredentialStore::Stato::errore:
        break;
    }
    // Reached from Stato::errore and from any state outside the listed ones; the store's own
    // message is appended in parentheses when it has one.
    errore = "impossibile leggere la password dal portachiavi del desktop";
    if (!risposta.errore.empty()) errore += " (" + risposta.errore + ")";
    return std::nullopt;
}

} // namespace corvello
