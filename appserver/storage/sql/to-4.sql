-- Version 4: the distributor's own data. The ERP's keys, what a full import file no longer
-- lists (inactive, never deleted while orders or documents refer to it), the order outbox
-- towards the ERP, the registration requests' outcome and the audit trail.

-- 'demo' for the demo world, 'kendi' for a database made empty by init. A database from
-- before this version that holds users can only be the demo world.
INSERT INTO ayarlar (anahtar, deger) SELECT 'veritabani', 'demo' WHERE EXISTS (SELECT 1 FROM kullanicilar);

-- The order states are the system's own, not the demo's: every database has them.
INSERT INTO siparisdurumlari (durum, adi) SELECT 1, 'Alındı' WHERE NOT EXISTS (SELECT 1 FROM siparisdurumlari WHERE durum = 1);
INSERT INTO siparisdurumlari (durum, adi) SELECT 2, 'Onaylandı' WHERE NOT EXISTS (SELECT 1 FROM siparisdurumlari WHERE durum = 2);
INSERT INTO siparisdurumlari (durum, adi) SELECT 3, 'Görüldü' WHERE NOT EXISTS (SELECT 1 FROM siparisdurumlari WHERE durum = 3);
INSERT INTO siparisdurumlari (durum, adi) SELECT 4, 'Parçalı Hazırlandı' WHERE NOT EXISTS (SELECT 1 FROM siparisdurumlari WHERE durum = 4);
INSERT INTO siparisdurumlari (durum, adi) SELECT 5, 'Hazırlandı' WHERE NOT EXISTS (SELECT 1 FROM siparisdurumlari WHERE durum = 5);
INSERT INTO siparisdurumlari (durum, adi) SELECT 6, 'Sevk Edildi' WHERE NOT EXISTS (SELECT 1 FROM siparisdurumlari WHERE durum = 6);
INSERT INTO siparisdurumlari (durum, adi) SELECT 7, 'Teslim Edildi' WHERE NOT EXISTS (SELECT 1 FROM siparisdurumlari WHERE durum = 7);
INSERT INTO siparisdurumlari (durum, adi) SELECT 8, 'İptal' WHERE NOT EXISTS (SELECT 1 FROM siparisdurumlari WHERE durum = 8);

ALTER TABLE saticilar ADD COLUMN kod TEXT NOT NULL DEFAULT '';       -- the ERP's salesman code
UPDATE saticilar SET kod = CAST(saticino AS TEXT);
CREATE UNIQUE INDEX saticilar_kod ON saticilar(kod) WHERE kod <> '';  -- a salesman added by hand may have none
ALTER TABLE saticilar ADD COLUMN aktif INTEGER NOT NULL DEFAULT 1;

ALTER TABLE cariler ADD COLUMN aktif INTEGER NOT NULL DEFAULT 1;
ALTER TABLE cariler ADD COLUMN risklimiti REAL NOT NULL DEFAULT 0;   -- 0: none
ALTER TABLE cariler ADD COLUMN fiyatlistesi INTEGER NOT NULL DEFAULT 1; -- which list price is the dealer's, 1 to 4

ALTER TABLE stoklar ADD COLUMN aktif INTEGER NOT NULL DEFAULT 1;     -- 0: neither found nor ordered
ALTER TABLE stoklar ADD COLUMN listefiyat2 REAL NOT NULL DEFAULT 0;  -- the other price lists; 0: the
ALTER TABLE stoklar ADD COLUMN listefiyat3 REAL NOT NULL DEFAULT 0;  -- first list's price
ALTER TABLE stoklar ADD COLUMN listefiyat4 REAL NOT NULL DEFAULT 0;
CREATE INDEX stoklar_kod ON stoklar(kod);

ALTER TABLE sanalposodemeleri ADD COLUMN pdf BLOB;                   -- the bank's own receipt; NULL: drawn from the row

ALTER TABLE siparisler ADD COLUMN erpsiparisno TEXT NOT NULL DEFAULT '';

ALTER TABLE carihareketleri ADD COLUMN erpkod TEXT NOT NULL DEFAULT ''; -- the ERP's movement key
CREATE INDEX carihareketleri_erpkod ON carihareketleri(erpkod);
CREATE INDEX faturalar_evrakno ON faturalar(evrakno);
CREATE INDEX tahsilatlar_evrakno ON tahsilatlar(evrakno);

ALTER TABLE webistekleri ADD COLUMN durum TEXT NOT NULL DEFAULT 'bekliyor'; -- bekliyor, onaylandi, reddedildi
ALTER TABLE webistekleri ADD COLUMN neden TEXT NOT NULL DEFAULT '';       -- why it was rejected
ALTER TABLE webistekleri ADD COLUMN karar BIGINT NOT NULL DEFAULT 0;      -- when it was decided, ms since the epoch

CREATE TABLE siparisgiden (         -- every order a dealer sends, on its way to the ERP
    idno          INTEGER NOT NULL PRIMARY KEY REFERENCES siparisler(idno),
    durum         TEXT NOT NULL DEFAULT 'bekliyor', -- bekliyor, gonderildi, kabul, red
    gonderim      INTEGER NOT NULL DEFAULT 0,       -- deliveries so far
    ilkgonderim   BIGINT NOT NULL DEFAULT 0,        -- ms since the epoch
    songonderim   BIGINT NOT NULL DEFAULT 0,
    yanit         BIGINT NOT NULL DEFAULT 0,        -- when the ERP acknowledged or rejected
    neden         TEXT NOT NULL DEFAULT ''          -- the ERP's reason for a rejection
);
CREATE INDEX siparisgiden_durum ON siparisgiden(durum);

CREATE TABLE aktarimsirasi (        -- the last delta file imported of each kind
    tur    TEXT PRIMARY KEY,
    sira   BIGINT NOT NULL,
    zaman  BIGINT NOT NULL
);

CREATE TABLE denetim (              -- who changed the distributor's data from outside a client
    sirano   INTEGER PRIMARY KEY AUTOINCREMENT,
    zaman    BIGINT NOT NULL,                 -- ms since the epoch
    kim      TEXT NOT NULL,                   -- the operating-system user or console account
    islem    TEXT NOT NULL,                   -- import, approve, register, revoke, export, ...
    nesne    TEXT NOT NULL DEFAULT '',        -- the file or record
    ayrinti  TEXT NOT NULL DEFAULT ''         -- counts and reasons, JSON
);
CREATE INDEX denetim_zaman ON denetim(zaman);
