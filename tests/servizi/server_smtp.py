"""SMTP servers on 127.0.0.1 for the mail tests, one per way a real server can behave.

Usage: server_smtp.py FOLDER USER PASSWORD

FOLDER holds the certificates made by certificati.sh; each server appends what it saw, one
JSON object a line, to FOLDER/<name>.log. When every server listens, one JSON line on standard
output maps each name to its port. Stops on SIGTERM.
"""

import asyncio
import base64
import hmac
import json
import logging
import os
import secrets
import ssl
import sys

from aiosmtpd.smtp import MISSING, SMTP, AuthResult

CARTELLA, UTENTE, PASSWORD = sys.argv[1], sys.argv[2].encode(), sys.argv[3].encode()
# The servers' own complaints (failed handshakes are expected here) go to a file, not into the
# test output.
logging.basicConfig(filename=os.path.join(CARTELLA, "server.err"), level=logging.WARNING)
logging.captureWarnings(True)


class Registro:
    def __init__(self, nome):
        self.percorso = os.path.join(CARTELLA, nome + ".log")
        open(self.percorso, "a").close()

    def scrivi(self, **evento):
        with open(self.percorso, "a") as file:
            file.write(json.dumps(evento) + "\n")


class Gestore:
    """Accepts every envelope (but the recipient "sconosciuto@...") and every message, and
    writes down each step of the dialogue."""

    def __init__(self, registro, offre_auth=True, cram_accettato=True):
        self.registro = registro
        self.offre_auth = offre_auth
        self.cram_accettato = cram_accettato

    async def handle_EHLO(self, server, session, envelope, hostname, risposte):
        session.host_name = hostname
        self.registro.scrivi(evento="EHLO", nome=hostname)
        if not self.offre_auth:
            risposte = [r for r in risposte if not r.startswith("250-AUTH")]
        return risposte

    async def handle_AUTH(self, server, session, envelope, args):
        self.registro.scrivi(evento="AUTH", meccanismo=args[0].upper())
        return MISSING

    async def auth_CRAM__MD5(self, server, args):
        sfida = f"<{secrets.token_hex(8)}@localhost>".encode()
        risposta = await server.challenge_auth(sfida)
        if risposta is MISSING:
            return AuthResult(success=False, handled=False)
        utente, _, firma = risposta.partition(b" ")
        attesa = hmac.new(PASSWORD, sfida, "md5").hexdigest().encode()
        riuscito = (self.cram_accettato and utente == UTENTE
                    and hmac.compare_digest(firma, attesa))
        self.registro.scrivi(evento="ESITO_AUTH", riuscito=riuscito)
        return AuthResult(success=riuscito, handled=False)

    def autentica(self, server, session, envelope, meccanismo, dati):
        riuscito = dati.login == UTENTE and dati.password == PASSWORD
        self.registro.scrivi(evento="ESITO_AUTH", riuscito=riuscito)
        return AuthResult(success=riuscito, handled=False)

    async def handle_MAIL(self, server, session, envelope, indirizzo, opzioni):
        self.registro.scrivi(evento="MAIL", indirizzo=indirizzo)
        envelope.mail_from = indirizzo
        envelope.mail_options.extend(opzioni)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, indirizzo, opzioni):
        self.registro.scrivi(evento="RCPT", indirizzo=indirizzo)
        if indirizzo.startswith("sconosciuto@"):
            return "550 5.1.1 Destinatario sconosciuto"
        envelope.rcpt_tos.append(indirizzo)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.registro.scrivi(
            evento="DATA",
            autenticato=bool(session.authenticated),
            contenuto=base64.b64encode(envelope.original_content).decode(),
        )
        return "250 Message accepted for delivery"

    async def handle_QUIT(self, server, session, envelope):
        self.registro.scrivi(evento="QUIT")
        return MISSING


class SmtpRegistrato(SMTP):
    def __init__(self, gestore, **opzioni):
        super().__init__(gestore, **opzioni)
        self.registro = gestore.registro

    def connection_made(self, transport):
        # Called again after STARTTLS: only the first call is a new connection.
        if self._original_transport is None:
            self.registro.scrivi(evento="CONNESSIONE")
        super().connection_made(transport)


def contesto(certificato):
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    percorso = os.path.join(CARTELLA, certificato)
    ctx.load_cert_chain(percorso + ".pem", percorso + ".key")
    return ctx


async def avvia_smtp(nome, modo, certificato="localhost", esclusi=(), **gestore):
    """modo: "tls" (TLS from the first byte), "starttls" or "chiaro" (no TLS at all);
    esclusi: login mechanisms not offered."""
    g = Gestore(Registro(nome), **gestore)
    opzioni = dict(hostname="localhost", authenticator=g.autentica, auth_require_tls=False,
                   auth_exclude_mechanism=esclusi)
    if modo == "starttls":
        opzioni.update(tls_context=contesto(certificato), auth_require_tls=True)
    tls = contesto(certificato) if modo == "tls" else None
    server = await asyncio.get_running_loop().create_server(
        lambda: SmtpRegistrato(g, **opzioni), "127.0.0.1", 0, ssl=tls)
    return nome, server


async def avvia_muto(nome):
    """Accepts connections and never says a word."""
    registro = Registro(nome)

    async def connessione(lettore, scrittore):
        registro.scrivi(evento="CONNESSIONE")
        await lettore.read()
        scrittore.close()

    return nome, await asyncio.start_server(connessione, "127.0.0.1", 0)


async def principale():
    servers = await asyncio.gather(
        avvia_smtp("tls", "tls"),
        avvia_smtp("starttls", "starttls"),
        avvia_smtp("chiaro", "chiaro"),
        avvia_smtp("tls_altro_nome", "tls", "altro_nome"),
        avvia_smtp("starttls_altro_nome", "starttls", "altro_nome"),
        avvia_smtp("tls_ca_ignota", "tls", "localhost_ignota"),
        avvia_smtp("starttls_ca_ignota", "starttls", "localhost_ignota"),
        avvia_smtp("senza_auth", "starttls", offre_auth=False),
        avvia_smtp("cram_rifiutato", "starttls", esclusi=["PLAIN"], cram_accettato=False),
        avvia_muto("muto"),
    )
    porte = {nome: s.sockets[0].getsockname()[1] for nome, s in servers}
    print(json.dumps(porte), flush=True)
    await asyncio.Event().wait()


asyncio.run(principale())
