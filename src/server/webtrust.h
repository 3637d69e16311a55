#pragma once

// The trust the client's web fetches (stock pictures, the setup and its digest, the
// public-address lookup) meet certificates with: the remote-method port's own. A
// certificate passes when it verifies against the system's authorities and the given CA
// file, or when it is the pinned one. Unlike the remote-method port, a pin does not turn
// away a certificate that verifies: the same fetches reach other hosts (the address
// service) whose certificates an authority signs. Set once at start, read from any thread.

#include "servertrust.h"

class QNetworkAccessManager;
class QNetworkReply;

// Adds the CA file's authorities to every later TLS connection of the process; false
// (and *error) when the file cannot be read.
bool setWebTrust(const ServerTrust &trust, QString *error);
ServerTrust webTrust();

// Lets network's replies pass the certificates webTrust() accepts, as it is when they meet them.
void trustWebReplies(QNetworkAccessManager &network);
// The same with a pin of its own (a tool or test speaking to one given server); further
// authorities come only from setWebTrust.
void trustWebReplies(QNetworkAccessManager &network, const ServerTrust &trust);
// Why reply's server certificate was refused, naming the host; empty when it was not.
QString certificateRefusal(const QNetworkReply &reply);
