#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets: small packets for pkunzip_fuzz, MESSAGES.DAT
files for walk_fuzz, search texts with MESSAGES.DAT files for search_fuzz, CONTROL.DAT
files for control_fuzz and message texts for display_fuzz, in the layouts that
tests/support/packet_builder.cpp writes, with the quirks real boards have.

Run from anywhere: python3 fuzz/corpus/make_corpus.py. The output is fixed (no dates, no
randomness), so a rerun changes no file.
"""
import io
import os
import stat
import tarfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
DATE = (1994, 6, 5, 9, 7, 0)


def field(text, width):
    return text[:width].ljust(width)


def message(number="1", to="ALL", sender="SYSOP", subject="Hello", lines=("Hello there.",),
            status=" ", conference=0, blocks_field=None, pad=b" "):
    text = b"".join(line.encode("latin-1") + b"\xe3" for line in lines)
    blocks = 1 + len(text) // 128 + (1 if len(text) % 128 else 0)
    if len(text) % 128:
        text += pad * (128 - len(text) % 128)
    header = (status + field(number, 7) + field("06-05-94", 8) + field("09:07", 5) +
              field(to, 25) + field(sender, 25) + field(subject, 25) + field("", 12) +
              field("", 8) + (blocks_field or field(str(blocks), 6))).encode("latin-1")
    header += b"\xe1" + bytes([conference & 0xFF, conference >> 8 & 0xFF]) + b"\0\0 "
    return header + text


def messages_dat(*messages, block0="Produced by the corpus maker"):
    return field(block0, 128).encode("latin-1") + b"".join(messages)


def control_dat(conferences=(("0", "Main"),), packet_id="1,MYBBS", end="\r\n", name="My Test BBS",
                count=None):
    lines = [name, "Testville, TX", "555-1234", "SYSOP", packet_id, "06-05-1994,09:07:00",
             "JOHN DOE", "", "0", "2",
             str(len(conferences) - 1 if count is None else count)]
    for number, conference in conferences:
        lines += [number, conference]
    lines += ["WELCOME", "NEWS", "GOODBYE"]
    return "".join(line + end for line in lines).encode("latin-1")


def write(folder, name, data):
    os.makedirs(os.path.join(HERE, folder), exist_ok=True)
    with open(os.path.join(HERE, folder, name), "wb") as f:
        f.write(data)


class Unseekable(io.RawIOBase):
    """A stream zipfile cannot seek in, so it writes data descriptors."""

    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def write(self, b):
        self.data += b
        return len(b)


def zip_bytes(entries, unseekable=False):
    """entries: (name, bytes, method, unix mode or None)."""
    out = Unseekable() if unseekable else io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        for name, data, method, mode in entries:
            info = zipfile.ZipInfo(name, DATE)
            info.compress_type = method
            if mode is not None:
                info.create_system = 3
                info.external_attr = mode << 16
            z.writestr(info, data)
    return bytes(out.data if unseekable else out.getvalue())


def tar_gz_bytes():
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode="w:gz", format=tarfile.PAX_FORMAT) as t:
        def add(name, kind, data=b"", link=""):
            info = tarfile.TarInfo(name)
            info.type, info.linkname, info.size, info.mtime = kind, link, len(data), 770800020
            t.addfile(info, io.BytesIO(data))
        add("MAIL/CONTROL.DAT", tarfile.REGTYPE, control_dat())
        add("HARD.DAT", tarfile.LNKTYPE, link="MAIL/CONTROL.DAT")
        add("SOFT.DAT", tarfile.SYMTYPE, link="/etc/passwd")
        add("MESSAGES.DAT", tarfile.REGTYPE, messages_dat(message()))
    # gzip writes the time of day into its header: fixed, so reruns are alike.
    data = bytearray(out.getvalue())
    data[4:8] = b"\0\0\0\0"
    return bytes(data)


D, S = zipfile.ZIP_DEFLATED, zipfile.ZIP_STORED
two = messages_dat(message(), message(number="2", to="JOHN DOE", subject="Re: Hello", status="*",
                                      conference=1, lines=("> Hello there.", "", "Hi!")))

# ---- pkunzip: small packets --------------------------------------------------------------
write("pkunzip", "plain.qwk", zip_bytes([("CONTROL.DAT", control_dat(), D, None),
                                         ("MESSAGES.DAT", two, D, None),
                                         ("DOOR.ID", b"DOOR = CORPUS\r\n", S, None)]))
write("pkunzip", "stored.qwk", zip_bytes([("CONTROL.DAT", control_dat(), S, None),
                                          ("MESSAGES.DAT", two, S, None)]))
write("pkunzip", "descriptors.qwk", zip_bytes([("CONTROL.DAT", control_dat(), D, None),
                                               ("MESSAGES.DAT", two, D, None)], unseekable=True))
write("pkunzip", "hostile.qwk", zip_bytes([("attack.msg", b"planted reply", D, None),
                                           ("MAIL/CONTROL.DAT", control_dat(), D, None),
                                           ("../EVIL.DAT", b"climbed out", S, None),
                                           ("/tmp/ABSOLUTE.DAT", b"absolute", S, None),
                                           ("C:\\DOS.DAT", b"drive", S, None),
                                           ("control.dat", b"second of the name", D, None)]))
write("pkunzip", "kinds.qwk", zip_bytes([("MAIL/", b"", S, stat.S_IFDIR | 0o755),
                                         ("LINK", b"/etc/passwd", S, stat.S_IFLNK | 0o777),
                                         ("PIPE", b"", S, stat.S_IFIFO | 0o644),
                                         ("MESSAGES.DAT", two, D, stat.S_IFREG | 0o644)]))
write("pkunzip", "nothing.qwk", zip_bytes([]))
# Cut off before the end of its central directory, as a download broken off leaves it.
write("pkunzip", "cut.qwk", zip_bytes([("CONTROL.DAT", control_dat(), D, None),
                                       ("MESSAGES.DAT", two, D, None)])[:-30])
write("pkunzip", "long-name.qwk", zip_bytes([("CONTROL.DAT", control_dat(), D, None),
                                             ("N" * 300 + ".TXT", b"no disk keeps it", S, None)]))
write("pkunzip", "packet.tar.gz", tar_gz_bytes())

# ---- walk: MESSAGES.DAT ------------------------------------------------------------------
write("walk", "two-messages.dat", two)
write("walk", "right-aligned-count.dat",
      messages_dat(message(blocks_field="     2"), message(number="2", blocks_field=" 2    ")))
write("walk", "nul-padding.dat", messages_dat(message(pad=b"\0"), message(number="2", pad=b"\0")))
write("walk", "far-conferences.dat",
      messages_dat(message(conference=513), message(number="9", conference=65535, status="-")))
write("walk", "bad-header-first.dat",
      messages_dat(message(blocks_field="999   "), message(number="2"), message(blocks_field="x")))
write("walk", "short-last-block.dat", two[:-50])
write("walk", "long-lines.dat",
      messages_dat(message(lines=("x" * 900, "Hi " * 200, "") , status="+")))

# ---- search: a search text (its length in the first byte) and a MESSAGES.DAT ------------
def search(text, dat):
    return bytes([len(text)]) + text + dat


write("search", "word.dat", search(b"hello", two))
write("search", "across-line-end.dat",
      search(b"there. hi", messages_dat(message(lines=("Hello there.", "Hi!")))))
write("search", "literal-characters.dat", search(b"$5 (or", messages_dat(
    message(lines=("costs $5 (or more)",)), message(number="2", lines=("a*b",)))))
write("search", "range-text.dat", search(b"100-200 350", two))
write("search", "bad-blocks.dat", search(b"x", messages_dat(
    message(blocks_field="999   "), message(number="2", lines=("x" * 300,)))))

# ---- control: CONTROL.DAT ----------------------------------------------------------------
write("control", "plain.dat", control_dat((("0", "Main"), ("1", "Chat"), ("10", "Sales"))))
write("control", "lf-only.dat", control_dat(end="\n"))
write("control", "no-conferences.dat", control_dat((), count=-1))
write("control", "long-lines.dat",
      control_dat(((" 513 ", "A conference name much longer than twenty   "),),
                  packet_id="12345,A-VERY-LONG-BOARD-ID", name="B" * 40))
write("control", "no-comma.dat", control_dat(packet_id="MYBBS"))
write("control", "ctrl-z.dat", control_dat() [:60] + b"\x1a" + control_dat()[60:])
write("control", "cp437.dat", control_dat(name="\xb0\xb1\xb2 Caf\x82 BBS \xdb"))
write("control", "count-beyond-lines.dat", control_dat(count=5))

# ---- headers: HEADERS.DAT ----------------------------------------------------------------
write("headers", "crlf.dat",
      b"[80]\r\nMessage-ID: <4.1@testbbs>\r\nSubject: This is a very long subject!!!\r\n"
      b"To: All\r\nFrom: Felonius\r\nWhenWritten: 20260701024415+0000  1000\r\n\r\n")
write("headers", "lf-utf8.dat",
      b"[80]\nUtf8 = true\nSubject: Caf\xc3\xa9\n[200]\nIn-Reply-To: <1@b>\n"
      b"Subject: Re: a subject\n  continued here\n\n")
write("headers", "disorder.dat",
      b"[200]\nSubject: later first\n[80]\nSubject: one\n[80]\nTo: again\n"
      b"[FFFFFFFF]\nTo: past the end\n[zz]\nTo: no\n")
write("headers", "binary.dat",
      b"\x00\x01[80\r\n]\rTo\r: x\r\n= y\r\n[80]\rSender: a\rUtf8: perhaps\r")

# ---- voting: VOTING.DAT --------------------------------------------------------------------
write("voting", "poll-and-ballots.dat",
      b"[100]\n[poll:<12.general@bbs>]\nUtf8 = false\nMaxVotes = 2\nResults = 1\n"
      b"Comment0 = Pick up to two.\nPollAnswer0 = vi\nPollAnswer1 = emacs\nPollAnswer2 = ed\n"
      b"Subject: Best editor?\nWhenWritten:  20240105093000-0500   c12c\nSender: Sysop\n"
      b"Conference: 2001\n\n"
      b"[180]\n[vote:<13.general@bbs>]\nVotes = 0x3\nIn-Reply-To: <12.general@bbs>\n"
      b"Sender: Ann\nConference: 2001\n\n"
      b"[200]\n[vote:<14.general@bbs>]\nUpVote = true\nIn-Reply-To: <11.general@bbs>\n"
      b"Sender: Bob\nConference: 2001\n\n"
      b"[280]\n[close:<15.general@bbs>]\nIn-Reply-To: <12.general@bbs>\nSender: Sysop\n\n")
write("voting", "reply-crlf.dat",
      b"[80]\r\n[vote:<20240105093000.80.2001@MYBBS>]\r\nVotes = 0x5\r\n"
      b"In-Reply-To = <12.general@bbs>\r\nSender = JOHN DOE\r\nWhenWritten = 20240105093000\r\n"
      b"Conference = 2001\r\n\r\n"
      b"[100]\r\n[vote:<20240105093000.100.3@MYBBS>]\r\nDownVote = true\r\n"
      b"In-Reply-To = <11.general@bbs>\r\nSender = JOHN DOE\r\nConference = 3\r\n\r\n")
write("voting", "disorder.dat",
      b"[80]\n[100]\n[poll:p]\nPollAnswer1 = gap\nPollAnswer0 = a\nMaxVotes = 077\n"
      b"[vote:orphan]\nVotes = 1\n[180]\n[other]\n[200]\r[vote:x]\rVOTES: 0xFFFFF\r")
write("voting", "binary.dat",
      b"\x00\x01[80\r\n]\r[vote:\x00]\r\n= y\r\n[80]\r[poll:\xff]\rPollAnswer00000 = x\r")

# ---- read_marks: wrread.dat ------------------------------------------------------------------
write("read_marks", "marks.dat",
      b"WRREAD 1\r\nLOAD 17\r\n00000000000000ff 17\r\n0123456789abcdef 3\r\n"
      b"fedcba9876543210 16\r\n")
write("read_marks", "damaged.dat",
      b"WRREAD 1\nLOAD 2147483647\n00000000000000ff 4294967295\nzz\n\x00\x01\xff\n"
      b"0123456789abcdef  9\n")
# ---- index: a packet's *.NDX -------------------------------------------------------------
write("index", "two-messages.ndx", b"\x00\x00\x00\x82\x01\x00\x00\x00\x83\x01")
write("index", "far-blocks-cut-tail.ndx",
      b"\x00\x40\x1c\x8e\x00\x00\x00\x00\x99\x07\x00\x00\x40\x81\x02\x00\x00\x80\x82\x03\x00\x00")

# ---- display: message texts (lines ended by 0xE3) ----------------------------------------
def text(*lines):
    return b"".join(line + b"\xe3" for line in lines)


write("display", "long-paragraph.dat", text(b"word " * 80, b"", b"JD> " + b"quoted " * 40,
                                            b"--- " + b"tag " * 30))
write("display", "ansi-advert.dat", text(
    b"\x1b[0m\x1b[2J\x1b[1;1H\x1b[1;34m\xda" + b"\xc4" * 40 + b"\xbf",
    b"\x1b[1;37m\xb3\x1b[10CMy Board\x1b[s\x1b[20C\xb3\x1b[u\x1b[5D!",
    b"\x1b[A\x1b[5;44mblink\x1b[K\x1b[3B\x1b[255D\x1b[J", b"plain " * 30))
write("display", "ctrl-a.dat", text(b"\x01rCRIMSON \x01h\x01" b"4tide", b"\x01MSGID: 1:2/3 ab",
                                    b"\x01", b"\x01\xc3\xa9x"))
write("display", "heart-pipe.dat", text(b"\x03" b"5green|12red|20ground|99", b"|0"))
write("display", "utf8.dat", text("caf\u00e9 \u2550\u2550 ".encode() * 20,
                                  b"\x1b[H\xe2\x95\x94\x10\xc3"))
