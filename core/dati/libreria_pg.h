// The PostgreSQL client library (libpq), loaded when a shared database is first used instead of
// at start-up: the program works on its file unless told otherwise, and libpq's TLS, Kerberos and
// LDAP dependencies would otherwise come into every start.
#pragma once

#include "dati/libreria_dinamica.h"

#include <libpq-fe.h>

namespace corvello {

// The library's functions the data store calls, each typed from the library's own declaration.
struct FunzioniPg {
    decltype(&::PQconnectdbParams) PQconnectdbParams;
    decltype(&::PQconninfoParse) PQconninfoParse;
    decltype(&::PQconninfoFree) PQconninfoFree;
    decltype(&::PQstatus) PQstatus;
    decltype(&::PQerrorMessage) PQerrorMessage;
    decltype(&::PQtransactionStatus) PQtransactionStatus;
    decltype(&::PQfinish) PQfinish;
    decltype(&::PQsetNoticeProcessor) PQsetNoticeProcessor;
    decltype(&::PQsendQueryParams) PQsendQueryParams;
    decltype(&::PQconsumeInput) PQconsumeInput;
    decltype(&::PQisBusy) PQisBusy;
    decltype(&::PQgetResult) PQgetResult;
    decltype(&::PQsocket) PQsocket;
    decltype(&::PQresultStatus) PQresultStatus;
    decltype(&::PQresultErrorMessage) PQresultErrorMessage;
    decltype(&::PQresultErrorField) PQresultErrorField;
    decltype(&::PQclear) PQclear;
    decltype(&::PQntuples) PQntuples;
    decltype(&::PQnfields) PQnfields;
    decltype(&::PQfname) PQfname;
    decltype(&::PQftype) PQftype;
    decltype(&::PQgetisnull) PQgetisnull;
    decltype(&::PQgetvalue) PQgetvalue;
    decltype(&::PQgetlength) PQgetlength;
    decltype(&::PQcmdTuples) PQcmdTuples;
    decltype(&::PQunescapeBytea) PQunescapeBytea;
    decltype(&::PQfreemem) PQfreemem;
};

using LibreriaPg = LibreriaCaricata<FunzioniPg>;

// "libpq.so.5", loaded at the first call (once per process) and never unloaded.
const LibreriaPg& libreria_pg();

} // namespace corvello
