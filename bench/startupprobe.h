#pragma once

// Built only into the start-up benchmark's copy of the client: prints "login" on stdout
// when the login dialog is shown and "main" when the main window is shown, then ends the
// process once the asked-for point has been reached. With TRELVAN_PROBE_LOGIN=USER:PASSWORD
// it logs in as a user would; with TRELVAN_PROBE_SHOT=FILE it saves a picture of the main
// window two seconds after it is shown.

class QApplication;

void installStartupProbe(QApplication &app);
