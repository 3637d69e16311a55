#!/usr/bin/env python3
"""Writes the binary samples of the docs and the import tests: XLSX workbooks as a
spreadsheet program saves them (deflated members, shared strings, numbers as numbers, a
formula with its cached value), so that the import is tested on the form it meets, and
stock pictures named by stock code. Run it after changing them; its output is committed."""
import math
import os
import struct
import sys
import zipfile
import zlib
from xml.sax.saxutils import escape

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def column(i):
    name = ""
    i += 1
    while i:
        i, r = divmod(i - 1, 26)
        name = chr(65 + r) + name
    return name


def workbook(path, sheets):
    """sheets: [(name, rows)], a row a list of cells: str (shared string), int/float (number),
    ('=', formula, cached value)."""
    strings, index = [], {}

    def shared(text):
        if text not in index:
            index[text] = len(strings)
            strings.append(text)
        return index[text]

    parts = {}
    for n, (name, rows) in enumerate(sheets, 1):
        xml = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>',
               '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>']
        for r, row in enumerate(rows, 1):
            xml.append('<row r="%d">' % r)
            for c, cell in enumerate(row):
                ref = "%s%d" % (column(c), r)
                if cell is None or cell == "":
                    continue
                if isinstance(cell, tuple):
                    xml.append('<c r="%s"><f>%s</f><v>%s</v></c>' % (ref, escape(cell[1]), cell[2]))
                elif isinstance(cell, str):
                    xml.append('<c r="%s" t="s"><v>%d</v></c>' % (ref, shared(cell)))
                else:
                    xml.append('<c r="%s"><v>%s</v></c>' % (ref, repr(cell)))
            xml.append('</row>')
        xml.append('</sheetData></worksheet>')
        parts["xl/worksheets/sheet%d.xml" % n] = "".join(xml)
    parts["xl/sharedStrings.xml"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="%d" uniqueCount="%d">%s</sst>'
        % (len(strings), len(strings), "".join("<si><t>%s</t></si>" % escape(s) for s in strings)))
    parts["xl/workbook.xml"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>%s</sheets></workbook>'
        % "".join('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (escape(name), n, n)
                  for n, (name, _) in enumerate(sheets, 1)))
    parts["xl/_rels/workbook.xml.rels"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">%s'
        '<Relationship Id="rIdS" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" '
        'Target="sharedStrings.xml"/></Relationships>'
        % "".join('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
                  'worksheet" Target="worksheets/sheet%d.xml"/>' % (n, n) for n in range(1, len(sheets) + 1)))
    parts["_rels/.rels"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
        'officeDocument" Target="xl/workbook.xml"/></Relationships>')
    parts["[Content_Types].xml"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" '
        'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/></Types>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name in ["[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                     "xl/sharedStrings.xml"] + sorted(k for k in parts if k.startswith("xl/worksheets/")):
            info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, parts[name])


header = ["kod", "adi", "barkod", "marka", "oemno", "listefiyat", "kdv", "durum"]
stocks = [
    ["BSH.0986452041", "YAĞ FİLTRESİ", "8690000000011", "BOSCH", "0986-452-041", 1250.5, 20, 0],
    ["MNN.W712", "YAĞ FİLTRESİ W712", "8690000000028", "MANN", "W 712/75", 345, 20, 1],
    ["BSH.0986494524", "FREN BALATASI ÖN", "8690000000035", "BOSCH", "0986-494-524", 1.234, 20, 0],
    ["NGK.BKR6E", "BUJİ BKR6E", "8690000000042", "NGK", "BKR6E", 96.4, 20, 0],
]
workbook(os.path.join(top, "docs/samples/stocks.xlsx"),
         [("Stoklar", [header] + stocks), ("Notlar", [["ERP'den aktarılan stok listesi"]])])
workbook(os.path.join(top, "tests/integration/data/formula.xlsx"),
         [("Stoklar", [header, ["F.1", "FORMÜLLÜ", "", "", "", ("=", "B9*2", "10"), 20, 0]])])


def png(path, width, height, pixel):
    """A truecolour PNG of pixel(x, y) -> (r, g, b)."""
    raw = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def oil_filter(x, y):
    """A blue oil filter can on white, lit from the left."""
    cx, top, bottom, radius = 80, 30, 130, 45
    if top <= y <= bottom and abs(x - cx) <= radius:
        light = 0.55 + 0.45 * math.cos((x - cx) / radius * 1.3)
        if y < top + 12:
            return (int(150 * light), int(150 * light), int(160 * light))
        return (int(20 * light), int(70 * light), int(170 * light))
    return (255, 255, 255)


def spark_plug(x, y):
    """A spark plug standing up: white insulator, steel hexagon and thread."""
    cx = 80
    if 20 <= y < 80 and abs(x - cx) <= 12:
        return (240, 240, 235)
    if 80 <= y < 100 and abs(x - cx) <= 24:
        return (150, 155, 160)
    if 100 <= y < 140 and abs(x - cx) <= 14:
        return (120, 120, 125) if (y // 4) % 2 else (170, 170, 175)
    return (255, 255, 255)


pictures = os.path.join(top, "docs/samples/pictures")
os.makedirs(pictures, exist_ok=True)
png(os.path.join(pictures, "MNN.W712.png"), 160, 160, oil_filter)
png(os.path.join(pictures, "BSH.0986452041.png"), 160, 160, oil_filter)
png(os.path.join(pictures, "NGK.BKR6E.png"), 160, 160, spark_plug)


def pdf(path, lines):
    """A one-page PDF (A6) of text lines in Helvetica, with a correct cross-reference table."""
    text = "BT /F1 11 Tf 24 380 Td 14 TL " + " ".join(
        "(%s) '" % line.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)") for line in lines) + " ET"
    objects = [
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 298 420] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length %d >>\nstream\n%s\nendstream" % (len(text), text),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    ]
    out = b"%PDF-1.4\n"
    offsets = []
    for n, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += ("%d 0 obj\n%s\nendobj\n" % (n, body)).encode("latin-1")
    xref = len(out)
    out += ("xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)).encode()
    out += b"".join(("%010d 00000 n \n" % o).encode() for o in offsets)
    out += ("trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)).encode()
    with open(path, "wb") as f:
        f.write(out)


pdf(os.path.join(top, "docs/samples/dekont-TH-2026-000055.pdf"),
    ["TURKIYE IS BANKASI - SANAL POS", "ISYERI: TRELVAN OTOMOTIV", "KART: 5401 **** **** 1234",
     "TUTAR: 1.500,00 TL", "ONAY KODU: A1B2C3", "TARIH: 10.12.2026 10:04"])
sys.exit(0)
