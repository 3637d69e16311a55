#pragma once

class QCoreApplication;

// Qt's own texts (file dialog, standard buttons, the edit fields' context menu) in
// Turkish, from Qt's translations as the system installed them: the program's own texts
// are Turkish, so Qt's must be too. False, with a warning in the log, when they cannot be
// loaded; Qt then keeps its English.
bool QtTurkcesiniYukle(QCoreApplication &app);
