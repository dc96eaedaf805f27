#include "dati/libreria_pg.h"

#include "dati/libreria_dinamica.h"

namespace corvello {

namespace {

LibreriaPg carica(const char* nome) {
    LibreriaPg esito;
    LibreriaDinamica libreria(nome, "libreria PostgreSQL non disponibile");
    FunzioniPg f{};
#define CORVELLO_RISOLVI(nome) libreria.risolvi(#nome, f.nome)
    const bool completa = libreria.aperta() && CORVELLO_RISOLVI(PQconnectdb) &&
                          CORVELLO_RISOLVI(PQstatus) && CORVELLO_RISOLVI(PQerrorMessage) &&
                          CORVELLO_RISOLVI(PQfinish) && CORVELLO_RISOLVI(PQexecParams) &&
                          CORVELLO_RISOLVI(PQresultStatus) &&
                          CORVELLO_RISOLVI(PQresultErrorMessage) && CORVELLO_RISOLVI(PQclear) &&
                          CORVELLO_RISOLVI(PQntuples) && CORVELLO_RISOLVI(PQnfields) &&
                          CORVELLO_RISOLVI(PQfname) && CORVELLO_RISOLVI(PQftype) &&
                          CORVELLO_RISOLVI(PQgetisnull) && CORVELLO_RISOLVI(PQgetvalue) &&
                          CORVELLO_RISOLVI(PQgetlength) && CORVELLO_RISOLVI(PQcmdTuples) &&
                          CORVELLO_RISOLVI(PQunescapeBytea) && CORVELLO_RISOLVI(PQfreemem);
#undef CORVELLO_RISOLVI
    if (!completa) {
        esito.errore = libreria.errore();
        return esito;
    }
    libreria.tieni();
    esito.funzioni = f;
    return esito;
}

} // namespace

const LibreriaPg& libreria_pg() {
    static const LibreriaPg libreria = carica("libpq.so.5");
    return libreria;
}

} // namespace corvello
