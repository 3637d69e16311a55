#pragma once

// The trust the client's web fetches (stock pictures, the setup and its digest, the
// public-address lookup) meet certificates with: the remote-method port's own. A
// certificate passes when it verifies against the system's authorities and the given CA
// file, or when it is the pinned one; on the server's own hosts a pin also turns away a
// certificate that verifies, as on the remote-method port. Other hosts (the address
// service) are held to their authorities alone. Set at start, read from any thread.

#include "servertrust.h"

#include <QStringList>

class QNetworkAccessManager;
class QNetworkReply;

// serverHosts: the hosts a pin is for; empty: every host. Puts the CA file's authorities
// (in place of any set before) into every later TLS connection of the process; false (and
// *error) when the file cannot be read.
bool setWebTrust(const ServerTrust &trust, const QStringList &serverHosts, QString *error);
ServerTrust webTrust();

// Lets network's replies pass the certificates webTrust() accepts, as it is when they meet them.
void trustWebReplies(QNetworkAccessManager &network);
// The same with a pin of its own for every host (a tool or test speaking to one given
// server); further authorities come only from setWebTrust.
void trustWebReplies(QNetworkAccessManager &network, const ServerTrust &trust);
// Why reply's server certificate was refused, naming the host; empty when it was not.
QString certificateRefusal(const QNetworkReply &reply);
