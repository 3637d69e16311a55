#pragma once

class TForm1;

// Puts the account statement into its tab.
void EkstreBagla(TForm1 &form);
