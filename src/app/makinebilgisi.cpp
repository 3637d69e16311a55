/*
 * Copies the machine's name, user, local address and configured computer ID into the session
 * record, one setter each.
 */
#include "makinebilgisi.h"

#include "machineidentity.h"
#include "records.h"
#include "yapilandirma.h"

void MakineBilgileriniDoldur(TSonucBilgisi &bilgi, const Yapilandirma &config)
{
    bilgi.SetBilgiSayarAdi(BilgisayarAdiAl());
    bilgi.SetBilgisayarKullanici(KullaniciAdiAl());
    bilgi.SetIcip(IpAdresiAl());
    bilgi.SetBILGISAYARID(config.bilgisayarIdOf());
}
