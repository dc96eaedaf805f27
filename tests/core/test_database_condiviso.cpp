// The shared database's own behaviour: its backup is the file's format, a file restores into it,
// an office's file moves onto it, and a refused file leaves it as it was.
#include "cartella_temporanea.h"
#include "dati/avvio_database.h"
#include "dati/backup.h"
#include "dati/connessione.h"
#include "dati/connessione_pg.h"
#include "dati/controllo_schema.h"
#include "dati/database.h"
#include "dati/database_condiviso.h"
#include "dati/fatture.h"
#include "dati/invii_preventivi.h"
#include "dati/parametri_connessione.h"
#include "dati/ripristino.h"
#include "dati/versioni.h"
#include "motori.h"
#include "server_postgres.h"

#include <arpa/inet.h>
#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace corvello;
namespace fs = std::filesystem;
using test::Motore;

namespace {

// What the program reads of an office's data: registers, the archive with numbers, sends and
// invoices, the settings.
struct Lettura {
    Rows clienti, veicoli, giri, elenco, manutenzioni;
    std::optional<Row> azienda, impostazioni;
    bool operator==(const Lettura&) const = default;
};

Lettura leggi_tutto() {
    return {*get_all_clienti(),       *get_all_veicoli(),           *get_giri_fissi_completi(),
            *get_elenco_preventivi(), *get_manutenzioni_veicolo(1), get_azienda(),
            get_impostazioni()};
}

// An office's day of work, on whichever engine is in use.
void scrivi_un_ufficio(const std::string& nome) {
    const auto cliente =
        *add_cliente({{"ragione_sociale", nome + " Srl"}, {"piva", "01234567897"}});
    const auto camion = *add_veicolo({{"nome_profilo", nome + " 1"}, {"costo_mezzo", 85000.5}});
    add_manutenzione({{"id_veicolo", camion}, {"data", "05/03/2026"}, {"costo", 120.0}});
    add_giro_fisso({{"nome_giro", nome + " Nord"}, {"id_cliente", cliente}, {"giri_mensili", 4}});
    const auto preventivo = *add_preventivo({{"id_cliente", cliente},
                                             {"descrizione_lavoro", "Bologna → Milano, 'urgente'"},
                                             {"prezzo_finale", 1234.56},
                                             {"data_creazione", "2026-03-05 09:00:00"}});
    update_stato_preventivo(preventivo, "Accettato");
    registra_invio({*get_preventivo_completo(preventivo),
                    std::chrono::sys_days(std::chrono::year(2026) / 3 / 5),
                    "ufficio@cliente.it",
                    {true, "ok"},
                    "preventivo.pdf",
                    std::string("%PDF-1.4\0\xff\x01", 11)});
    update_azienda({{"ragione_sociale", nome + " Trasporti"}});
    update_impostazioni(230, 1.92);
}

class DatabaseCondiviso : public testing::Test {
protected:
    test::CartellaTemporanea cartella;
};

} // namespace

// A backup taken on the server is a file of the program's, whole and strict, and gives the same
// reads when restored on a PC's file.
TEST_F(DatabaseCondiviso, IlBackupDelServerEUnFileDelProgramma) {
    Lettura sul_server;
    Esito backup;
    {
        test::MotoreDiProva server(Motore::server);
        setup_database();
        scrivi_un_ufficio("Rossi");
        delete_giro_fisso(*add_giro_fisso({{"nome_giro", "Tolto"}}));
        sul_server = leggi_tutto();
        backup = esegui_backup();
        ASSERT_TRUE(backup.ok) << backup.testo;
    }
    {
        std::string errore;
        const Connessione db = apri_connessione(backup.testo, SQLITE_OPEN_READONLY, errore);
        ASSERT_TRUE(db) << errore;
        const EsameSchema esame = esamina_schema(db.get(), Rigore::ripristino);
        EXPECT_TRUE(esame.problemi.empty() && esame.estranei.empty() && !esame.problema_versione &&
                    esame.versione == VERSIONE_DATABASE)
            << elenca_problemi(esame.problemi);
    }
    setup_database();
    ASSERT_TRUE(ripristina_backup(backup.testo).ok);
    EXPECT_EQ(leggi_tutto(), sul_server);
    // The PDF sent comes back byte for byte, and the routes' counter with the rows it numbered.
    const auto invii = invii_del_preventivo(1);
    ASSERT_EQ(invii->size(), 1u);
    EXPECT_EQ(pdf_dell_invio(invii->front()["id"].intero()).byte,
              std::string("%PDF-1.4\0\xff\x01", 11));
    EXPECT_EQ(add_giro_fisso({{"nome_giro", "Dopo"}}), 3);
}

// A PC's file restored into the server: the server's reads are the file's, its earlier content
// is the safety copy, and its numbering goes on after the file's.
TEST_F(DatabaseCondiviso, UnFileRipristinatoNelServer) {
    setup_database();
    scrivi_un_ufficio("Bianchi");
    const Lettura sul_file = leggi_tutto();
    const Esito backup = esegui_backup();
    ASSERT_TRUE(backup.ok) << backup.testo;

    test::MotoreDiProva server(Motore::server);
    setup_database();
    scrivi_un_ufficio("Verdi");
    add_cliente({{"ragione_sociale", "Solo sul server"}});
    const Lettura prima = leggi_tutto();
    const Esito ripristino = ripristina_backup(backup.testo);
    ASSERT_TRUE(ripristino.ok) << ripristino.testo;
    EXPECT_EQ(ripristino.testo, fs::absolute(COPIA_PRIMA_DEL_RIPRISTINO).string());
    EXPECT_EQ(leggi_tutto(), sul_file);
    EXPECT_EQ(add_giro_fisso({{"nome_giro", "Nuovo"}}), 2);
    EXPECT_EQ(add_cliente({{"ragione_sociale", "Nuovo cliente"}}), 2);

    // The safety copy undoes the restore.
    ASSERT_TRUE(ripristina_backup(COPIA_PRIMA_DEL_RIPRISTINO).ok);
    EXPECT_EQ(leggi_tutto(), prima);
}

// A file the program must not load is refused before the server changes, whatever is wrong
// with it; a value the server cannot take is named.
TEST_F(DatabaseCondiviso, UnFileRifiutatoLasciaIlServerComEra) {
    setup_database();
    add_cliente({{"ragione_sociale", "Alfa"}});
    ASSERT_TRUE(scrivi_backup("buono.db").ok);
    const auto modificato = [](const char* nome, const char* sql) {
        fs::copy_file("buono.db", nome);
        std::string errore;
        const Connessione db = apri_connessione(nome, SQLITE_OPEN_READWRITE, errore);
        ASSERT_EQ(sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << nome;
    };
    modificato("testo_nel_numero.db",
               "INSERT INTO veicoli (nome_profilo, costo_mezzo) VALUES ('X', 'tanto')");
    std::ofstream("testo.db") << "non sono un database";
    {
        const std::string vero = test::leggi_file("buono.db");
        std::ofstream("troncato.db", std::ios::binary) << vero.substr(0, vero.size() / 2);
    }

    test::MotoreDiProva server(Motore::server);
    setup_database();
    scrivi_un_ufficio("Neri");
    const Lettura prima = leggi_tutto();
    struct Caso {
        const char* file;
        const char* inizio_messaggio;
    };
    const Caso casi[] = {
        {"testo_nel_numero.db",
         "Il file scelto contiene valori che il programma non può usare: nella tabella "
         "«veicoli», riga con id 1, colonna «costo_mezzo» contiene «tanto» dove va un numero"},
        {"testo.db", "Il file scelto non è un database SQLite valido"},
        {"troncato.db", "Il file scelto"},
        {"mancante.db", "Il file scelto non esiste"},
    };
    for (const Caso& c : casi) {
        const Esito e = ripristina_backup(c.file);
        EXPECT_FALSE(e.ok) << c.file;
        EXPECT_TRUE(e.testo.starts_with(c.inizio_messaggio)) << c.file << ": " << e.testo;
        EXPECT_EQ(leggi_tutto(), prima) << c.file;
    }
}

// An office moves its file onto a new server: a second PC configured to it reads what the first
// one kept; what the server held before is kept in a file first.
TEST_F(DatabaseCondiviso, IlFileSiTrasferisceSulServer) {
    setup_database();
    scrivi_un_ufficio("Gialli");
    const std::string server = test::server_vuoto();

    // An empty port that an older version stored as a text: the server takes no value for it,
    // and the move says so.
    ASSERT_TRUE(_execute_query("UPDATE azienda_proprietaria SET email_smtp_port = ''").ok);
    Lettura attesa = leggi_tutto();
    attesa.azienda->set("email_smtp_port", Value());
    const EsitoTrasferimento trasferimento = trasferisci_sul_server(server, DATABASE_NAME);
    const Esito& trasferito = trasferimento.esito;
    ASSERT_TRUE(trasferito.ok) << trasferito.testo;
    EXPECT_EQ(trasferimento.resoconto.vuoti_resi_nulli, 1);
    EXPECT_TRUE(fs::path(trasferito.testo)
                    .filename()
                    .string()
                    .starts_with("backup_server_prima_del_trasferimento_"));
    EXPECT_TRUE(fs::exists(trasferito.testo));
    EXPECT_EQ(get_azienda()->testo("email_smtp_port"), "") << "the PC's file stays as it was";

    usa_database_condiviso(server);
    const DatabaseTrovato trovato = prepara_database();
    EXPECT_FALSE(trovato.problema) << *trovato.problema;
    EXPECT_FALSE(trovato.da_creare);
    EXPECT_EQ(leggi_tutto(), attesa);
    usa_database_condiviso({});
}

TEST_F(DatabaseCondiviso, LaProvaDiConnessioneDiceComeStaIlServer) {
    const std::string server = test::server_vuoto();
    const Esito vuoto = prova_connessione(server);
    EXPECT_TRUE(vuoto.ok);
    EXPECT_TRUE(vuoto.testo.starts_with("Connessione riuscita: il database è vuoto"))
        << vuoto.testo;
    {
        usa_database_condiviso(server);
        EXPECT_TRUE(prepara_database().da_creare);
        usa_database_condiviso({});
    }
    const Esito pronto = prova_connessione(server);
    EXPECT_TRUE(pronto.ok);
    EXPECT_TRUE(pronto.testo.find("le tabelle del programma ci sono") != std::string::npos)
        << pronto.testo;
    const Esito assente = prova_connessione(
        "postgresql:///corvello?host=/nessuna/cartella&user=corvello&connect_timeout=2");
    EXPECT_FALSE(assente.ok);
    EXPECT_TRUE(assente.testo.starts_with("Impossibile collegarsi al database condiviso"))
        << assente.testo;
}

// Whatever a field holds, the connection string has the fields the form has and no other, and
// asks for encryption verified against the authority given, else the system's, unless the user
// chose a trusted local network.
TEST(StringaConnessione, OgniValoreTraApici) {
    ServerCondiviso s;
    s.host = "server.ditta.it";
    s.porta = 5433;
    s.database = "trasporti";
    s.utente = "ufficio";
    s.password = "pa' ss\\ word sslmode=disable";
    const std::string inizio = "host='server.ditta.it' port='5433' dbname='trasporti' "
                               "user='ufficio' password='pa\\' ss\\\\ word sslmode=disable' ";
    EXPECT_EQ(stringa_connessione(s),
              inizio + "sslmode='verify-full' sslrootcert='" + AUTORITA_DI_SISTEMA + "'");
    s.rete_fidata = true;
    EXPECT_EQ(stringa_connessione(s), inizio + "sslmode='prefer'");
    s.password.clear();
    s.certificato_ca = "/etc/ditta/ca.pem";
    EXPECT_EQ(stringa_connessione(s),
              "host='server.ditta.it' port='5433' dbname='trasporti' user='ufficio' "
              "sslmode='verify-full' sslrootcert='/etc/ditta/ca.pem'");
}

// Any connection, from the frame or from the environment, gets what its string does not say:
// encryption verified, bounded waits, the program's name; what the string says stays.
TEST(StringaConnessione, IPredefinitiDoveLaStringaTace) {
    std::string errore;
    const auto uri =
        parametri_connessione("postgresql://ufficio@server.ditta.it/trasporti", errore);
    ASSERT_TRUE(uri) << errore;
    EXPECT_EQ(valore_parametro(*uri, "sslmode"), "verify-full");
    EXPECT_EQ(valore_parametro(*uri, "sslrootcert"), AUTORITA_DI_SISTEMA);
    EXPECT_EQ(valore_parametro(*uri, "connect_timeout"), "5");
    EXPECT_EQ(valore_parametro(*uri, "keepalives"), "1");
    EXPECT_EQ(valore_parametro(*uri, "tcp_user_timeout"), "20000");
    EXPECT_EQ(valore_parametro(*uri, "options"), "-c statement_timeout=30000");
    const auto scelti = parametri_connessione(
        "host=server sslmode=disable connect_timeout=2 application_name=Altro", errore);
    ASSERT_TRUE(scelti) << errore;
    EXPECT_EQ(valore_parametro(*scelti, "sslmode"), "disable");
    EXPECT_EQ(valore_parametro(*scelti, "sslrootcert"), "");
    EXPECT_EQ(valore_parametro(*scelti, "connect_timeout"), "2");
    EXPECT_EQ(valore_parametro(*scelti, "application_name"), "Altro");
    const auto autorita =
        parametri_connessione("host=server sslrootcert=/etc/ditta/ca.pem", errore);
    EXPECT_EQ(valore_parametro(*autorita, "sslmode"), "verify-full");
    EXPECT_FALSE(parametri_connessione("host='non chiusa", errore));
    EXPECT_TRUE(errore.starts_with("La stringa di connessione al database condiviso non si può "
                                   "leggere"))
        << errore;
    // The environment's password joins the string, which then needs it no more.
    EXPECT_NE(con_password("postgresql://ufficio@server/trasporti", "se'greta")
                  .find("password='se\\'greta'"),
              std::string::npos);
    EXPECT_EQ(con_password("host=server password=mia", "altra"), "host=server password=mia");
}

namespace {

// A server of the tests' own that offers no encryption and asks for the password in clear: what
// it records is whether a password ever reached it.
class ServerFinto {
public:
    ServerFinto() {
        ascolto_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in indirizzo{};
        indirizzo.sin_family = AF_INET;
        indirizzo.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(ascolto_, reinterpret_cast<sockaddr*>(&indirizzo), sizeof indirizzo);
        socklen_t lunghezza = sizeof indirizzo;
        ::getsockname(ascolto_, reinterpret_cast<sockaddr*>(&indirizzo), &lunghezza);
        porta_ = ntohs(indirizzo.sin_port);
        ::listen(ascolto_, 4);
        filo_ = std::thread([this] { servi(); });
    }
    ~ServerFinto() {
        ::shutdown(ascolto_, SHUT_RDWR);
        ::close(ascolto_);
        filo_.join();
    }
    int porta() const { return porta_; }
    bool password_ricevuta() const { return password_ricevuta_; }

private:
    // Reads one message of the client's: a length first, or a type byte and then the length.
    static std::optional<std::string> messaggio(int fd, bool con_tipo) {
        std::string intestazione(con_tipo ? 5 : 4, '\0');
        if (::recv(fd, intestazione.data(), intestazione.size(), MSG_WAITALL) !=
            static_cast<ssize_t>(intestazione.size()))
            return std::nullopt;
        const auto* n =
            reinterpret_cast<const unsigned char*>(intestazione.data() + (con_tipo ? 1 : 0));
        const std::size_t lunghezza = (std::size_t(n[0]) << 24) | (n[1] << 16) | (n[2] << 8) | n[3];
        std::string corpo(lunghezza - 4, '\0');
        if (!corpo.empty() && ::recv(fd, corpo.data(), corpo.size(), MSG_WAITALL) !=
                                  static_cast<ssize_t>(corpo.size()))
            return std::nullopt;
        return intestazione.substr(0, con_tipo ? 1 : 0) + corpo;
    }

    void servi() {
        for (;;) {
            const int fd = ::accept(ascolto_, nullptr, nullptr);
            if (fd < 0) return;
            auto inizio = messaggio(fd, false);
            // Requests for GSS or TLS encryption: refused, then the client's startup packet, if
            // it goes on.
            while (inizio && inizio->size() == 4 &&
                   static_cast<unsigned char>((*inizio)[0]) == 0x04) {
                ::send(fd, "N", 1, MSG_NOSIGNAL);
                inizio = messaggio(fd, false);
            }
            if (inizio) {
                // AuthenticationCleartextPassword.
                const char chiedi[] = {'R', 0, 0, 0, 8, 0, 0, 0, 3};
                ::send(fd, chiedi, sizeof chiedi, MSG_NOSIGNAL);
                if (const auto risposta = messaggio(fd, true); risposta && (*risposta)[0] == 'p')
                    password_ricevuta_ = true;
            }
            ::close(fd);
        }
    }

    int ascolto_ = -1;
    int porta_ = 0;
    std::atomic<bool> password_ricevuta_{false};
    std::thread filo_;
};

} // namespace

// A server that offers no encryption and asks for the password in clear never gets it, from the
// frame or from the environment, and the user is told why in Italian; only the user's choice of a
// trusted local network sends it.
TEST(ServerFinto, LaPasswordNonVaMaiInChiaro) {
    const ServerFinto finto;
    ServerCondiviso s;
    s.host = "127.0.0.1";
    s.porta = finto.porta();
    s.database = "corvello";
    s.utente = "corvello";
    s.password = "segreta";
    std::string errore;
    EXPECT_FALSE(ConnessionePg::apri(stringa_connessione(s), errore));
    EXPECT_TRUE(errore.starts_with("Impossibile collegarsi al database condiviso: il server non "
                                   "offre una connessione cifrata, e la password non gli è stata "
                                   "mandata"))
        << errore;
    EXPECT_NE(errore.find("«Rete locale fidata: connessione non cifrata»"), std::string::npos);
    EXPECT_FALSE(ConnessionePg::apri("host=127.0.0.1 port=" + std::to_string(finto.porta()) +
                                         " user=corvello password=segreta",
                                     errore));
    EXPECT_FALSE(finto.password_ricevuta());
    s.rete_fidata = true;
    EXPECT_FALSE(ConnessionePg::apri(stringa_connessione(s), errore));
    EXPECT_TRUE(finto.password_ricevuta()) << "the user's own choice";
}

// Encryption: the server verified against the authority given, else the system's; a server that
// offers none is reached only on the user's word; every refusal told in Italian from what the
// program finds out itself, the library's words after it.
TEST(ServerConTls, VerificatoSempre) {
    auto& server = test::ServerPostgres::con_tls();
    const auto collega = [&](const std::string& host, const std::string& ca, bool fidata = false) {
        ServerCondiviso s;
        s.host = host;
        s.porta = server.porta();
        s.database = "corvello";
        s.utente = "corvello";
        s.certificato_ca = ca;
        s.rete_fidata = fidata;
        std::string errore;
        auto db = ConnessionePg::apri(stringa_connessione(s), errore);
        return std::make_pair(std::move(db), errore);
    };
    const auto cifrata = [](ConnessionePg& db) {
        return db.esegui("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()", {}, Fetch::uno)
                   .righe.front()["ssl"] == Value(1);
    };
    const std::string ca = server.certificato("ca.pem").string();
    {
        auto [db, errore] = collega("localhost", ca);
        ASSERT_TRUE(db) << errore;
        EXPECT_TRUE(cifrata(*db));
    }
    struct Rifiuto {
        const char* caso;
        std::string host, ca;
        const char* motivo;
    };
    const Rifiuto rifiuti[] = {
        {"the system's authorities do not know it", "localhost", "",
         "il certificato del server non è firmato da un'autorità che questo PC conosce: indica in "
         "«Certificato CA»"},
        {"another authority", "localhost", server.certificato("ca_ignota.pem").string(),
         "il certificato del server non è firmato da un'autorità che questo PC conosce"},
        {"another name than the certificate's", "127.0.0.1", ca,
         "il certificato del server non è per il nome «127.0.0.1»"},
        {"nobody listening", "localhost", ca, "non risponde sulla porta"},
    };
    for (const Rifiuto& r : rifiuti) {
        auto [db, errore] = [&] {
            if (std::string_view(r.caso) != "nobody listening") return collega(r.host, r.ca);
            ServerCondiviso s;
            s.host = r.host;
            s.porta = 1;
            s.certificato_ca = r.ca;
            std::string e;
            auto nessuno = ConnessionePg::apri(stringa_connessione(s), e);
            return std::make_pair(std::move(nessuno), e);
        }();
        EXPECT_FALSE(db) << r.caso;
        EXPECT_TRUE(errore.starts_with("Impossibile collegarsi al database condiviso: ")) << errore;
        EXPECT_NE(errore.find(r.motivo), std::string::npos) << r.caso << ": " << errore;
        EXPECT_NE(errore.find("\nDettaglio tecnico: "), std::string::npos) << errore;
    }

    // A database that is not there, asked for through the encrypted link: named, as the server's
    // code says, not taken for a wrong password.
    {
        ServerCondiviso s;
        s.host = "localhost";
        s.porta = server.porta();
        s.database = "nessuno";
        s.utente = "corvello";
        s.certificato_ca = ca;
        std::string errore;
        EXPECT_FALSE(ConnessionePg::apri(stringa_connessione(s), errore));
        EXPECT_NE(errore.find("sul server non c'è il database «nessuno»"), std::string::npos)
            << errore;
    }

    // The server stops offering encryption: reached only on the user's word.
    {
        auto [db, errore] = collega("localhost", ca);
        ASSERT_TRUE(db) << errore;
        ASSERT_TRUE(db->esegui("ALTER SYSTEM SET ssl = off").ok);
        ASSERT_TRUE(db->esegui("SELECT pg_reload_conf()").ok);
    }
    std::unique_ptr<ConnessionePg> senza;
    for (int i = 0; i < 50 && !senza; ++i) {
        senza = collega("localhost", "", true).first;
        if (!senza) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(senza);
    EXPECT_FALSE(cifrata(*senza));
    for (const std::string& autorita : {std::string(), ca}) {
        const auto [rifiutata, errore] = collega("localhost", autorita);
        EXPECT_FALSE(rifiutata);
        EXPECT_NE(errore.find("il server non offre una connessione cifrata"), std::string::npos)
            << errore;
    }
    ASSERT_TRUE(senza->esegui("ALTER SYSTEM RESET ssl").ok);
    senza->esegui("SELECT pg_reload_conf()");
}
