-- The application server's database, version 2. Amounts in Turkish lira, dates as day
-- counts since 1899-12-30 (REAL), rates in percent. Statements are separated by ";" at
-- the end of a line. The schema version is PRAGMA user_version in SQLite, the table
-- semasurumu in PostgreSQL, which reads these files with its own type names (database.cpp).
-- Each table is written once: a new database is this file followed by every step
-- to-<version>.sql in order; a new version adds its step and changes nothing here.

-- People and accounts -----------------------------------------------------------------

CREATE TABLE saticilar (            -- the distributor's sales representatives
    saticino   INTEGER PRIMARY KEY,
    adi        TEXT NOT NULL,
    telefon    TEXT NOT NULL DEFAULT '',
    mail       TEXT NOT NULL DEFAULT '',
    bolge      TEXT NOT NULL DEFAULT ''
);

CREATE TABLE cariler (              -- dealer accounts
    carino         INTEGER PRIMARY KEY,
    carikod        TEXT NOT NULL UNIQUE,
    cariadi        TEXT NOT NULL,
    saticino       INTEGER REFERENCES saticilar(saticino),
    ozelkod        TEXT NOT NULL DEFAULT '',
    kod1 TEXT NOT NULL DEFAULT '', kod2 TEXT NOT NULL DEFAULT '', kod3 TEXT NOT NULL DEFAULT '',
    kod4 TEXT NOT NULL DEFAULT '', kod5 TEXT NOT NULL DEFAULT '',
    anagrup        TEXT NOT NULL DEFAULT '',
    altgrup        TEXT NOT NULL DEFAULT '',
    yetkili        TEXT NOT NULL DEFAULT '',
    adres1         TEXT NOT NULL DEFAULT '',
    adres2         TEXT NOT NULL DEFAULT '',
    ilce           TEXT NOT NULL DEFAULT '',
    il             TEXT NOT NULL DEFAULT '',
    ulke           TEXT NOT NULL DEFAULT 'TÜRKİYE',
    tel1 TEXT NOT NULL DEFAULT '', tel2 TEXT NOT NULL DEFAULT '',
    fax1 TEXT NOT NULL DEFAULT '', fax2 TEXT NOT NULL DEFAULT '',
    gsm            TEXT NOT NULL DEFAULT '',
    email          TEXT NOT NULL DEFAULT '',
    vergidairesi   TEXT NOT NULL DEFAULT '',
    vergino        TEXT NOT NULL DEFAULT '',
    ind1 REAL NOT NULL DEFAULT 0, ind2 REAL NOT NULL DEFAULT 0,   -- the dealer's four
    ind3 REAL NOT NULL DEFAULT 0, ind4 REAL NOT NULL DEFAULT 0,   -- successive discounts
    vade           INTEGER NOT NULL DEFAULT 30,   -- payment term in days
    vadekontrolgun INTEGER NOT NULL DEFAULT 0,
    vadekontrolay  INTEGER NOT NULL DEFAULT 0,
    kur            TEXT NOT NULL DEFAULT 'TL'
);

CREATE TABLE kullanicilar (         -- who logs in; musteritipi 0..4
    sirano      INTEGER PRIMARY KEY,
    adi         TEXT NOT NULL UNIQUE,           -- login name, capitals
    sifre       TEXT NOT NULL,                  -- capitals and digits
    aktif       INTEGER NOT NULL DEFAULT 1,
    musteritipi INTEGER NOT NULL DEFAULT 0,
    carino      INTEGER REFERENCES cariler(carino),   -- the account a dealer user works for
    saticino    INTEGER REFERENCES saticilar(saticino), -- the representative a salesman user is
    mail        TEXT NOT NULL DEFAULT ''
);

CREATE TABLE bilgisayarlar (        -- registered computer IDs
    bilgisayarid TEXT PRIMARY KEY,
    kullanici    INTEGER NOT NULL REFERENCES kullanicilar(sirano)
);

-- Catalogue -----------------------------------------------------------------------------

CREATE TABLE stoklar (
    stokno        INTEGER PRIMARY KEY,
    kod           TEXT NOT NULL,                -- stock code
    barkod        TEXT NOT NULL,
    barkodno      INTEGER NOT NULL DEFAULT 0,
    adi           TEXT NOT NULL,
    digeradi      TEXT NOT NULL DEFAULT '',
    marka         TEXT NOT NULL DEFAULT '',
    model         TEXT NOT NULL DEFAULT '',     -- vehicle models
    departman     TEXT NOT NULL DEFAULT '',
    anagrup       TEXT NOT NULL DEFAULT '',
    altgrup       TEXT NOT NULL DEFAULT '',
    ozelkod       TEXT NOT NULL DEFAULT '',
    ureticikodu   TEXT NOT NULL DEFAULT '',     -- manufacturer code
    oemno         TEXT NOT NULL DEFAULT '',
    oem1 TEXT NOT NULL DEFAULT '', oem2 TEXT NOT NULL DEFAULT '',
    oem3 TEXT NOT NULL DEFAULT '', oem4 TEXT NOT NULL DEFAULT '',
    finishkod     TEXT NOT NULL DEFAULT '',
    dpkod         TEXT NOT NULL DEFAULT '',
    pkod          TEXT NOT NULL DEFAULT '',
    birim         TEXT NOT NULL DEFAULT 'ADET',
    renk          TEXT NOT NULL DEFAULT '',
    beden         TEXT NOT NULL DEFAULT '',
    kdv           REAL NOT NULL DEFAULT 20,     -- 1, 10 or 20
    listefiyat    REAL NOT NULL,
    kampfiyat     REAL NOT NULL DEFAULT 0,      -- 0: no campaign
    yeni          INTEGER NOT NULL DEFAULT 0,
    durum         INTEGER,                      -- state 0..6, NULL: unknown
    kalan         REAL NOT NULL DEFAULT 0,      -- on hand
    alinansiparis REAL NOT NULL DEFAULT 0,      -- on customer orders
    verilensiparis REAL NOT NULL DEFAULT 0,     -- on supplier orders
    arama         TEXT NOT NULL DEFAULT ''      -- folded search text (see catalogue search)
);
CREATE INDEX stoklar_barkod ON stoklar(barkod);

-- The search text's triggers and its index are made by the server (searchindex.h).

CREATE TABLE stokresimleri (        -- product pictures served over HTTP
    stokno  INTEGER PRIMARY KEY REFERENCES stoklar(stokno),
    mime    TEXT NOT NULL,          -- "image/png", "image/jpeg"
    veri    BLOB NOT NULL
);

-- Basket and orders ---------------------------------------------------------------------

CREATE TABLE sepet (                -- one row per basket line
    sirano        INTEGER PRIMARY KEY AUTOINCREMENT,
    carino        INTEGER NOT NULL REFERENCES cariler(carino),
    stokno        INTEGER NOT NULL REFERENCES stoklar(stokno),
    barkod        TEXT NOT NULL DEFAULT '',
    stokadi       TEXT NOT NULL DEFAULT '',
    miktar        REAL NOT NULL,
    kdv           REAL NOT NULL,
    birimfiyat    REAL NOT NULL,
    ind1 REAL NOT NULL DEFAULT 0, ind2 REAL NOT NULL DEFAULT 0,
    ind3 REAL NOT NULL DEFAULT 0, ind4 REAL NOT NULL DEFAULT 0,
    k             INTEGER NOT NULL DEFAULT 0,   -- campaign line
    tutar         REAL NOT NULL,                -- birimfiyat x miktar
    indirimtutar  REAL NOT NULL,
    nettutar      REAL NOT NULL,
    netbirimfiyat REAL NOT NULL,
    vergitutari   REAL NOT NULL,
    kdvlitutar    REAL NOT NULL,
    sec           INTEGER NOT NULL DEFAULT 0,
    verenidno     INTEGER NOT NULL,             -- user who placed the line
    veren         TEXT NOT NULL DEFAULT '',
    tarih         REAL NOT NULL,
    saat          TEXT NOT NULL DEFAULT '',
    aciklama      INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX sepet_carino ON sepet(carino);

CREATE TABLE teslimtipleri (sirano INTEGER PRIMARY KEY, adi TEXT NOT NULL);
CREATE TABLE kargotipleri (sirano INTEGER PRIMARY KEY, adi TEXT NOT NULL);
CREATE TABLE kargofirmalari (
    sirano    INTEGER PRIMARY KEY,
    kargotipi INTEGER NOT NULL REFERENCES kargotipleri(sirano),
    adi       TEXT NOT NULL,
    uyari     TEXT NOT NULL DEFAULT ''          -- warning shown when the firm is chosen
);

-- Order states: 1 Alındı, 2 Onaylandı, 3 Görüldü, 4 Parçalı Hazırlandı, 5 Hazırlandı,
-- 6 Sevk Edildi, 7 Teslim Edildi, 8 İptal.
CREATE TABLE siparisdurumlari (durum INTEGER PRIMARY KEY, adi TEXT NOT NULL);

CREATE TABLE siparisler (
    idno          INTEGER PRIMARY KEY AUTOINCREMENT,
    carino        INTEGER NOT NULL REFERENCES cariler(carino),
    tarih         REAL NOT NULL,
    saat          TEXT NOT NULL DEFAULT '',
    teslimid      INTEGER REFERENCES teslimtipleri(sirano),
    kargoid       INTEGER REFERENCES kargotipleri(sirano),
    kargofirmaid  INTEGER REFERENCES kargofirmalari(sirano),
    durum         INTEGER NOT NULL DEFAULT 1 REFERENCES siparisdurumlari(durum),
    verenidno     INTEGER NOT NULL,
    veren         TEXT NOT NULL DEFAULT '',
    sizinmesaj    TEXT NOT NULL DEFAULT '',     -- the orderer's message
    bizimmesaj    TEXT NOT NULL DEFAULT '',     -- note of the side that took the order
    saticinotu    TEXT NOT NULL DEFAULT '',
    kur           TEXT NOT NULL DEFAULT 'TL',
    kurtl         REAL NOT NULL DEFAULT 1,
    tutar         REAL NOT NULL DEFAULT 0,
    indirimtutar  REAL NOT NULL DEFAULT 0,
    nettutar      REAL NOT NULL DEFAULT 0,
    vergi         REAL NOT NULL DEFAULT 0
);
CREATE INDEX siparisler_carino ON siparisler(carino);

CREATE TABLE siparissatirlari (     -- order lines; kalan = miktar - teslimedilen is the balance
    sirano        INTEGER PRIMARY KEY AUTOINCREMENT,
    idno          INTEGER NOT NULL REFERENCES siparisler(idno),
    sepetsirano   INTEGER NOT NULL DEFAULT 0,   -- the basket line it came from
    stokno        INTEGER NOT NULL REFERENCES stoklar(stokno),
    barkod        TEXT NOT NULL DEFAULT '',
    stokadi       TEXT NOT NULL DEFAULT '',
    miktar        REAL NOT NULL,
    teslimedilen  REAL NOT NULL DEFAULT 0,
    kdv           REAL NOT NULL,
    birimfiyat    REAL NOT NULL,
    ilkfiyat      REAL NOT NULL,                -- the price when the order was taken
    ind1 REAL NOT NULL DEFAULT 0, ind2 REAL NOT NULL DEFAULT 0,
    ind3 REAL NOT NULL DEFAULT 0, ind4 REAL NOT NULL DEFAULT 0,
    k             INTEGER NOT NULL DEFAULT 0,
    tutar         REAL NOT NULL,
    indirimtutar  REAL NOT NULL,
    nettutar      REAL NOT NULL,
    netbirimfiyat REAL NOT NULL,
    vergitutari   REAL NOT NULL,
    kdvlitutar    REAL NOT NULL,
    verenidno     INTEGER NOT NULL,
    veren         TEXT NOT NULL DEFAULT '',
    tarih         REAL NOT NULL,
    saat          TEXT NOT NULL DEFAULT ''
);
CREATE INDEX siparissatirlari_idno ON siparissatirlari(idno);
CREATE INDEX siparissatirlari_stokno ON siparissatirlari(stokno);

-- Account statement and documents -------------------------------------------------------

CREATE TABLE carihareketleri (      -- statement movements, in statement order by sirano
    sirano    INTEGER PRIMARY KEY AUTOINCREMENT,
    carino    INTEGER NOT NULL REFERENCES cariler(carino),
    tarih     REAL NOT NULL,
    vade      REAL NOT NULL,                   -- due date
    turadi    TEXT NOT NULL,                   -- "Satış Faturası", "İade Faturası", "Tahsilat", "Tediye", "Devir"
    evrak     TEXT NOT NULL DEFAULT '',
    borc      REAL NOT NULL DEFAULT 0,
    alacak    REAL NOT NULL DEFAULT 0,
    kur       TEXT NOT NULL DEFAULT 'TL',
    idno      INTEGER NOT NULL DEFAULT 0,      -- faturalar.idno or tahsilatlar.idno
    aciklama  TEXT NOT NULL DEFAULT ''
);
CREATE INDEX carihareketleri_carino ON carihareketleri(carino);

CREATE TABLE faturalar (
    idno            INTEGER PRIMARY KEY,
    carino          INTEGER NOT NULL REFERENCES cariler(carino),
    evrakno         TEXT NOT NULL,
    turu            TEXT NOT NULL,             -- "Satış Faturası", "İade Faturası"
    tarih           REAL NOT NULL,
    saat            TEXT NOT NULL DEFAULT '',
    vadegun         INTEGER NOT NULL DEFAULT 0,
    irsaliyeno      TEXT NOT NULL DEFAULT '',
    irsaliyetarihi  REAL NOT NULL DEFAULT 0,
    siparisidno     INTEGER NOT NULL DEFAULT 0,
    saticino        INTEGER REFERENCES saticilar(saticino)
);

CREATE TABLE faturasatirlari (
    sirano        INTEGER PRIMARY KEY AUTOINCREMENT,
    idno          INTEGER NOT NULL REFERENCES faturalar(idno),
    stokno        INTEGER NOT NULL REFERENCES stoklar(stokno),
    miktar        REAL NOT NULL,
    birimfiyat    REAL NOT NULL,
    ind1 REAL NOT NULL DEFAULT 0, ind2 REAL NOT NULL DEFAULT 0,
    masraf        REAL NOT NULL DEFAULT 0,
    kdv           REAL NOT NULL,
    aciklama      TEXT NOT NULL DEFAULT ''
);
CREATE INDEX faturasatirlari_idno ON faturasatirlari(idno);

CREATE TABLE tahsilatlar (          -- collections (Tahsilat) and payments (Tediye)
    idno     INTEGER PRIMARY KEY,
    carino   INTEGER NOT NULL REFERENCES cariler(carino),
    turu     TEXT NOT NULL,             -- "Tahsilat", "Tediye"
    evrakno  TEXT NOT NULL,
    tarih    REAL NOT NULL,
    saat     TEXT NOT NULL DEFAULT ''
);

CREATE TABLE tahsilatsatirlari (    -- the entries of one collection
    sirano    INTEGER PRIMARY KEY AUTOINCREMENT,
    idno      INTEGER NOT NULL REFERENCES tahsilatlar(idno),
    cins      TEXT NOT NULL,            -- "Nakit", "Kredi Kartı", "Çek", "Senet", "Havale"
    evrakno   TEXT NOT NULL DEFAULT '',
    vade      REAL NOT NULL,
    tutar     REAL NOT NULL,
    kur       TEXT NOT NULL DEFAULT 'TL',
    kurtl     REAL NOT NULL DEFAULT 1,
    doviztutar REAL NOT NULL DEFAULT 0,
    aciklama  TEXT NOT NULL DEFAULT '',
    ref       TEXT NOT NULL DEFAULT ''
);

CREATE TABLE sanalposodemeleri (    -- card payments through the virtual POS; receipts as PDF
    sirano      INTEGER PRIMARY KEY,
    tahsilat    INTEGER NOT NULL UNIQUE REFERENCES tahsilatlar(idno),
    kartsahibi  TEXT NOT NULL,
    kartno      TEXT NOT NULL,          -- masked: 5401 **** **** 1234
    banka       TEXT NOT NULL,
    taksit      INTEGER NOT NULL DEFAULT 1,
    tutar       REAL NOT NULL,
    onaykodu    TEXT NOT NULL,
    tarih       REAL NOT NULL
);

-- Notices ------------------------------------------------------------------------------

CREATE TABLE duyurular (            -- announcement screens (tur 0) and opening ads (tur 1)
    sirano   INTEGER PRIMARY KEY,
    tur      INTEGER NOT NULL DEFAULT 0,
    sira     INTEGER NOT NULL DEFAULT 0,    -- display order
    baslik   TEXT NOT NULL DEFAULT '',
    arama    TEXT NOT NULL DEFAULT '',      -- "#KAMPANYA#", "#YENİ#", a search text, or ''
    resim    BLOB                            -- JPEG
);

CREATE TABLE bannerlar (
    konum  TEXT PRIMARY KEY,               -- 'ust' (animated GIF), 'alt' (BMP)
    veri   BLOB NOT NULL
);

CREATE TABLE ayarlar (              -- server settings: 'kayanyazi' (ticker, simple HTML), 'slipgoruntusu' (slipscan.h), ...
    anahtar TEXT PRIMARY KEY,
    deger   TEXT NOT NULL
);

-- Mail and requests ---------------------------------------------------------------------

CREATE TABLE mailler (              -- mails and requests sent from the client
    sirano       INTEGER PRIMARY KEY AUTOINCREMENT,
    tarih        REAL NOT NULL,
    tur          TEXT NOT NULL,         -- 'istek' (MailGonserCari), 'mesaj' (MailGonserCariNormal)
    bilgisayarid TEXT NOT NULL DEFAULT '',
    baslik TEXT NOT NULL DEFAULT '', firmaadi TEXT NOT NULL DEFAULT '',
    adres1 TEXT NOT NULL DEFAULT '', adres2 TEXT NOT NULL DEFAULT '',
    ilce TEXT NOT NULL DEFAULT '', sehir TEXT NOT NULL DEFAULT '',
    telefon TEXT NOT NULL DEFAULT '', fax TEXT NOT NULL DEFAULT '',
    vd TEXT NOT NULL DEFAULT '', vn TEXT NOT NULL DEFAULT '',
    yetkili TEXT NOT NULL DEFAULT '', kullaniciadi TEXT NOT NULL DEFAULT '',
    sifre TEXT NOT NULL DEFAULT '', mail TEXT NOT NULL DEFAULT '',
    kargoambar TEXT NOT NULL DEFAULT '', konu TEXT NOT NULL DEFAULT ''
);

CREATE TABLE webistekleri (         -- posts of the web request form
    sirano       INTEGER PRIMARY KEY AUTOINCREMENT,
    tarih        REAL NOT NULL,
    adres        TEXT NOT NULL DEFAULT '',   -- the caller's address
    carino       TEXT NOT NULL DEFAULT '',
    kullanici    TEXT NOT NULL DEFAULT '',
    bilgisayarid TEXT NOT NULL DEFAULT '',
    alanlar      TEXT NOT NULL DEFAULT ''    -- the posted fields as JSON
);
