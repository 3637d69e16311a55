#pragma once

// Built only into the screenshot copy of the client (tools/screenshots): drives the running
// client as a dealer would and saves pictures of its main windows into
// TRELVAN_SHOTS_DIR. TRELVAN_SHOTS_LOGIN=USER:PASSWORD logs in; a representative's login
// takes the customer board and ends there, a dealer's takes the stock list after searching
// TRELVAN_SHOTS_SEARCH, the stock dialog, and the basket with a few lines put in through
// that dialog.

class QApplication;

void installScreenshotDriver(QApplication &app);
