#pragma once

struct TSonucBilgisi;
struct Yapilandirma;

// Fills the four machine fields of the session record (computer name, user name, local
// address, computer ID). The computer ID is the configured one when given.
void MakineBilgileriniDoldur(TSonucBilgisi &bilgi, const Yapilandirma &config);
