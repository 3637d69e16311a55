#pragma once

// The overdue warning of the basket tab: asks the server, on a thread of its own, whether
// the account has overdue debts, and writes the answer into the label. Failures are
// silent and leave the label's text; each check stands alone, the last to finish wins.

class QLabel;
class TSQLConnection;
class TSonucBilgisi;

// bagc: the main window's connection (its parameters are copied now); the account is the
// session's CARINO as it is now. pauseMs: the pause between connection attempts.
void CariBakiyeUyariBak(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi,
                        QLabel *lbluyarbakiye, int pauseMs = 500);
