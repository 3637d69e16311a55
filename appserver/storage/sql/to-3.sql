-- Version 3: login tokens kept in the database, so that several servers over one
-- database know each other's logins.
CREATE TABLE oturumlar (
    anahtar      TEXT PRIMARY KEY,          -- SHA-256 of the token, hex
    kullanici    INTEGER NOT NULL,
    kullaniciadi TEXT NOT NULL,
    carino       INTEGER NOT NULL DEFAULT 0,
    musteritipi  INTEGER NOT NULL DEFAULT 0,
    saticino     INTEGER NOT NULL DEFAULT 0,
    bilgisayarid TEXT NOT NULL DEFAULT '',
    sonkullanim  BIGINT NOT NULL            -- milliseconds since the epoch
);
CREATE INDEX oturumlar_giris ON oturumlar(kullanici, bilgisayarid);
