#!/usr/bin/python3
"""An FTP server for the transfer tests, on 127.0.0.1 only: one user, one folder, FTPS
(AUTH TLS, required) with --cert and --key, transfers slowed to --rate bytes a second."""
import argparse
import logging

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--port", type=int, required=True)
parser.add_argument("--root", required=True)
parser.add_argument("--user", required=True)
parser.add_argument("--password", required=True)
parser.add_argument("--cert")
parser.add_argument("--key")
parser.add_argument("--rate", type=int, default=0)
args = parser.parse_args()



class EarlyTlsDataHandler(TLS_DTPHandler):
    """curl secures a data connection as soon as it opens, before the transfer command: the
    handshake of a channel still idle is no hang-up."""

    def readable(self):
        if getattr(self, "_ssl_accepting", False) or self._ssl_want_read:
            return True
        return super().readable()


logging.basicConfig(level=logging.ERROR)
authorizer = DummyAuthorizer()
authorizer.add_user(args.user, args.password, args.root, perm="elradfmw")
if args.cert:
    handler = TLS_FTPHandler
    handler.certfile = args.cert
    handler.keyfile = args.key
    handler.tls_control_required = True
    handler.tls_data_required = True
    handler.dtp_handler = EarlyTlsDataHandler
else:
    handler = FTPHandler
    if args.rate:
        dtp = ThrottledDTPHandler
        dtp.read_limit = args.rate
        dtp.write_limit = args.rate
        handler.dtp_handler = dtp
handler.authorizer = authorizer
# A refused login answers at once: the tests try wrong passwords on purpose.
handler.auth_failed_timeout = 0.01
server = FTPServer(("127.0.0.1", args.port), handler)
server.serve_forever()
