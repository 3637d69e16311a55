#pragma once

// The identity of the computer the client runs on. The computer ID is the key under which
// the server keeps this computer's session record, so it must come out the same on every
// start of the same machine. Every function has a fallback instead of an error and may
// run on a worker.

#include <QString>

QString BilgisayarAdiAl();  // computer name; empty when it does not fit 15 characters
QString KullaniciAdiAl();   // operating-system user name; same 15-character rule
QString IpAdresiAl();       // first IPv4 address of the local host name, or "127.0.0.1"
QString MacAdresiAl();      // "AA-BB-CC-DD-EE-FF" of the first usable adapter, or empty
QString DiskSeriNoAl();     // upper-case serial of the first physical disk, or empty
QString BilgisayarIdAl();   // the computer ID

// The disk serial some machines report instead of a real one.
inline constexpr char16_t placeholderDiskSerial[] = u"0000_0000_0000_0000_0000_0100_0000_0000.";
