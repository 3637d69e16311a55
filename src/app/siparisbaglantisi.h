#pragma once

class TForm1;

// Puts the previous orders into their tab, and the balances window into the tab
// "Bakiyeler", made each time the tab is shown and destroyed each time it is hidden.
void SiparisleriBagla(TForm1 &form);
