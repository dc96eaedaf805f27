/*
 * Loads libpq once per process and resolves every function the data store calls into a FunzioniPg
 * through carica_libreria. The library stays loaded only when every name was found; otherwise the
 * result has no functions and carries the loader's message.
 */
#include "dati/libreria_pg.h"

namespace corvello {

const LibreriaPg& libreria_pg() {
    // A function-local static, so the load runs at the first call only and its outcome is kept for
    // every later call, a failure included, without a retry.
    static const LibreriaPg libreria = carica_libreria<FunzioniPg>(
        "libpq.so.5", "libreria PostgreSQL non disponibile",
        [](LibreriaDinamica& l, FunzioniPg& f) {
    // One name gives both the member and the symbol looked up, so they cannot drift apart.
#define CORVELLO_RISOLVI(nome) l.risolvi(#nome, f.nome)
            // The && chain stops at the first name not found, so the error kept is the one for
            // that name.
            return CORVELLO_RISOLVI(PQconnectdbParams) && CORVELLO_RISOLVI(PQconninfoParse) &&
                   CORVELLO_RISOLVI(PQconninfoFree) && CORVELLO_RISOLVI(PQstatus) &&
                   CORVELLO_RISOLVI(PQerrorMessage) && CORVELLO_RISOLVI(PQtransactionStatus) &&
                   CORVELLO_RISOLVI(PQfinish) && CORVELLO_RISOLVI(PQsetNoticeProcessor) &&
                   CORVELLO_RISOLVI(PQsendQueryParams) &&
                   CORVELLO_RISOLVI(PQconsumeInput) && CORVELLO_RISOLVI(PQisBusy) &&
                   CORVELLO_RISOLVI(PQgetResult) && CORVELLO_RISOLVI(PQsocket) && CORVELLO_RISOLVI(PQresultStatus) &&
                   CORVELLO_RISOLVI(PQresultErrorMessage) && CORVELLO_RISOLVI(PQresultErrorField) &&
                   CORVELLO_RISOLVI(PQclear) && CORVELLO_RISOLVI(PQntuples) &&
                   CORVELLO_RISOLVI(PQnfields) && CORVELLO_RISOLVI(PQfname) &&
                   CORVELLO_RISOLVI(PQftype) && CORVELLO_RISOLVI(PQgetisnull) &&
                   CORVELLO_RISOLVI(PQgetvalue) && CORVELLO_RISOLVI(PQgetlength) &&
                   CORVELLO_RISOLVI(PQcmdTuples) && CORVELLO_RISOLVI(PQunescapeBytea) &&
                   CORVELLO_RISOLVI(PQfreemem);
#undef CORVELLO_RISOLVI
        });
    return libreria;
}

} // namespace corvello
