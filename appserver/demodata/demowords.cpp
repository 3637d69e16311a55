/*
 * Holds the fixed tables the demo generators draw from: part kinds, brands, vehicles, cities with
 * area codes and districts, banks, personal names, firm-name words and kinds, and streets. Each
 * table is a static array in an unnamed namespace, handed out as a std::span whose length comes
 * from the array. brand() maps a brand name back to its row by exact byte comparison, falling back
 * to the first row.
 */
#include "demowords.h"

#include <cstring>

namespace {

// One entry per line: the tables read as tables.
// clang-format off
using D = Drawing;

// Each row holds group, subgroup, Turkish name, English name, unit (TAKIM, ADET, LİTRE or METRE),
// two whole numbers (the first below the second in every row), a Drawing, a '|'-separated brand
// list and a flag. Rows of one group sit together. Every brand named in these lists has a row in
// brandList, so brand() finds each of them. A name added here without a matching brand row would
// get the first brand's row instead.
const PartKind partList[] = {
    // Brakes
    {"FREN SİSTEMİ", "BALATA", "FREN BALATASI ÖN", "BRAKE PAD SET FRONT", "TAKIM", 650, 2800, D::Pads, "BOSCH|TRW|FERODO|TEXTAR|BREMBO|ATE", true},
    {"FREN SİSTEMİ", "BALATA", "FREN BALATASI ARKA", "BRAKE PAD SET REAR", "TAKIM", 550, 2200, D::Pads, "BOSCH|TRW|FERODO|TEXTAR|BREMBO", true},
    {"FREN SİSTEMİ", "BALATA", "FREN PABUCU ARKA", "BRAKE SHOE SET REAR", "TAKIM", 600, 1800, D::Pads, "FERODO|TRW|BOSCH", true},
    {"FREN SİSTEMİ", "DİSK", "FREN DİSKİ ÖN", "BRAKE DISC FRONT", "ADET", 900, 3800, D::Disc, "BOSCH|TRW|BREMBO|ATE|FERODO|TEXTAR", true},
    {"FREN SİSTEMİ", "DİSK", "FREN DİSKİ ARKA", "BRAKE DISC REAR", "ADET", 750, 3000, D::Disc, "BOSCH|TRW|BREMBO|ATE", true},
    {"FREN SİSTEMİ", "DİSK", "FREN KAMPANASI ARKA", "BRAKE DRUM REAR", "ADET", 900, 2800, D::Disc, "TRW|BREMBO|FERODO", true},
    {"FREN SİSTEMİ", "HİDROLİK", "FREN MERKEZİ", "BRAKE MASTER CYLINDER", "ADET", 1400, 4800, D::Box, "TRW|ATE|BOSCH", true},
    {"FREN SİSTEMİ", "HİDROLİK", "FREN KALİPERİ ÖN SOL", "BRAKE CALIPER FRONT LEFT", "ADET", 2200, 7500, D::Box, "TRW|ATE|BREMBO", true},
    {"FREN SİSTEMİ", "HİDROLİK", "FREN HORTUMU ÖN", "BRAKE HOSE FRONT", "ADET", 180, 650, D::Hose, "TRW|ATE|FEBI", true},
    {"FREN SİSTEMİ", "HİDROLİK", "FREN HİDROLİĞİ DOT4", "BRAKE FLUID DOT4", "LİTRE", 180, 420, D::Bottle, "BOSCH|ATE|CASTROL|MOTUL", false},
    {"FREN SİSTEMİ", "TEL", "EL FRENİ TELİ", "HAND BRAKE CABLE", "ADET", 300, 950, D::Hose, "FEBI|TRW|BLIC", true},
    // Filters
    {"FİLTRE", "YAĞ FİLTRESİ", "YAĞ FİLTRESİ", "OIL FILTER", "ADET", 140, 650, D::Filter, "MANN|MAHLE|BOSCH|FILTRON|KNECHT|HENGST", true},
    {"FİLTRE", "HAVA FİLTRESİ", "HAVA FİLTRESİ", "AIR FILTER", "ADET", 220, 900, D::PanelFilter, "MANN|MAHLE|BOSCH|FILTRON|HENGST", true},
    {"FİLTRE", "POLEN FİLTRESİ", "POLEN FİLTRESİ", "CABIN AIR FILTER", "ADET", 180, 750, D::PanelFilter, "MANN|MAHLE|BOSCH|FILTRON", true},
    {"FİLTRE", "POLEN FİLTRESİ", "POLEN FİLTRESİ KARBONLU", "CABIN AIR FILTER ACTIVATED CARBON", "ADET", 260, 950, D::PanelFilter, "MANN|MAHLE|BOSCH", true},
    {"FİLTRE", "YAKIT FİLTRESİ", "YAKIT FİLTRESİ", "FUEL FILTER", "ADET", 260, 1400, D::Filter, "MANN|MAHLE|BOSCH|KNECHT", true},
    {"FİLTRE", "YAKIT FİLTRESİ", "MAZOT FİLTRESİ", "DIESEL FUEL FILTER", "ADET", 350, 1600, D::Filter, "MANN|BOSCH|FILTRON|HENGST", true},
    {"FİLTRE", "SET", "FİLTRE SETİ YAĞ+HAVA+POLEN", "FILTER SERVICE KIT", "TAKIM", 650, 2200, D::Box, "MANN|MAHLE|BOSCH", true},
    // Suspension
    {"SÜSPANSİYON", "AMORTİSÖR", "AMORTİSÖR ÖN SAĞ", "SHOCK ABSORBER FRONT RIGHT", "ADET", 1500, 6500, D::Shock, "SACHS|MONROE|KYB|BILSTEIN|MAGNETI MARELLI", true},
    {"SÜSPANSİYON", "AMORTİSÖR", "AMORTİSÖR ÖN SOL", "SHOCK ABSORBER FRONT LEFT", "ADET", 1500, 6500, D::Shock, "SACHS|MONROE|KYB|BILSTEIN|MAGNETI MARELLI", true},
    {"SÜSPANSİYON", "AMORTİSÖR", "AMORTİSÖR ARKA SOL", "SHOCK ABSORBER REAR LEFT", "ADET", 1200, 5200, D::Shock, "SACHS|MONROE|KYB|BILSTEIN", true},
    {"SÜSPANSİYON", "AMORTİSÖR", "AMORTİSÖR ARKA SAĞ", "SHOCK ABSORBER REAR RIGHT", "ADET", 1200, 5200, D::Shock, "SACHS|MONROE|KYB|BILSTEIN", true},
    {"SÜSPANSİYON", "AMORTİSÖR", "AMORTİSÖR TAKOZU ÖN", "STRUT MOUNT FRONT", "ADET", 350, 1300, D::Bearing, "SACHS|LEMFÖRDER|MEYLE|FEBI", true},
    {"SÜSPANSİYON", "AMORTİSÖR", "AMORTİSÖR TOZ KÖRÜĞÜ SETİ", "DUST COVER KIT", "TAKIM", 250, 800, D::Box, "SACHS|MONROE|FEBI", true},
    {"SÜSPANSİYON", "YAY", "HELEZON YAY ÖN", "COIL SPRING FRONT", "ADET", 900, 2600, D::Spring, "SACHS|LESJÖFORS|KYB|EIBACH", true},
    {"SÜSPANSİYON", "YAY", "HELEZON YAY ARKA", "COIL SPRING REAR", "ADET", 800, 2400, D::Spring, "SACHS|LESJÖFORS|KYB|EIBACH", true},
    {"SÜSPANSİYON", "SALINCAK", "SALINCAK ÖN SOL", "CONTROL ARM FRONT LEFT", "ADET", 900, 3500, D::Box, "LEMFÖRDER|MEYLE|TRW|FEBI", true},
    {"SÜSPANSİYON", "SALINCAK", "SALINCAK ÖN SAĞ", "CONTROL ARM FRONT RIGHT", "ADET", 900, 3500, D::Box, "LEMFÖRDER|MEYLE|TRW|FEBI", true},
    {"SÜSPANSİYON", "ROTİL", "ROTİL", "BALL JOINT", "ADET", 300, 1100, D::Bearing, "LEMFÖRDER|MEYLE|TRW|FEBI", true},
    {"SÜSPANSİYON", "ROTİL", "Z ROT ÖN", "STABILISER LINK FRONT", "ADET", 250, 900, D::Box, "LEMFÖRDER|MEYLE|TRW|FEBI", true},
    {"SÜSPANSİYON", "BURÇ", "VİRAJ DEMİR LASTİĞİ", "STABILISER BUSH", "ADET", 60, 260, D::Gasket, "LEMFÖRDER|FEBI|CORTECO", true},
    // Clutch
    {"DEBRİYAJ", "SET", "DEBRİYAJ SETİ", "CLUTCH KIT", "TAKIM", 4000, 15000, D::Disc, "VALEO|LUK|SACHS", true},
    {"DEBRİYAJ", "BASKI", "DEBRİYAJ BASKI", "CLUTCH PRESSURE PLATE", "ADET", 2200, 7000, D::Disc, "VALEO|LUK|SACHS", true},
    {"DEBRİYAJ", "DİSK", "DEBRİYAJ DİSKİ", "CLUTCH DISC", "ADET", 1600, 5000, D::Disc, "VALEO|LUK|SACHS", true},
    {"DEBRİYAJ", "RULMAN", "DEBRİYAJ RULMANI", "CLUTCH RELEASE BEARING", "ADET", 500, 2200, D::Bearing, "VALEO|LUK|SACHS|SKF", true},
    {"DEBRİYAJ", "TEL", "DEBRİYAJ TELİ", "CLUTCH CABLE", "ADET", 250, 800, D::Hose, "FEBI|BLIC|VALEO", true},
    {"DEBRİYAJ", "VOLANT", "VOLANT ÇİFT KÜTLELİ", "DUAL MASS FLYWHEEL", "ADET", 9000, 28000, D::Disc, "LUK|SACHS|VALEO", true},
    // Engine
    {"MOTOR", "TRİGER", "TRİGER SETİ", "TIMING BELT KIT", "TAKIM", 2000, 9000, D::Belt, "GATES|CONTITECH|DAYCO|INA|SKF", true},
    {"MOTOR", "TRİGER", "TRİGER SETİ + DEVİRDAİM", "TIMING BELT KIT WITH WATER PUMP", "TAKIM", 4500, 14000, D::Belt, "GATES|CONTITECH|SKF|INA", true},
    {"MOTOR", "TRİGER", "TRİGER KAYIŞI", "TIMING BELT", "ADET", 600, 2400, D::Belt, "GATES|CONTITECH|DAYCO", true},
    {"MOTOR", "KAYIŞ", "V KAYIŞI", "V-RIBBED BELT", "ADET", 250, 900, D::Belt, "GATES|CONTITECH|DAYCO|BOSCH", true},
    {"MOTOR", "RULMAN", "GERGİ RULMANI", "TENSIONER PULLEY", "ADET", 600, 2500, D::Bearing, "INA|SKF|GATES|DAYCO", true},
    {"MOTOR", "POMPA", "DEVİRDAİM POMPASI", "WATER PUMP", "ADET", 1200, 4500, D::Box, "GATES|SKF|SALERI|INA|HEPU", true},
    {"MOTOR", "CONTA", "SİLİNDİR KAPAK CONTASI", "CYLINDER HEAD GASKET", "ADET", 700, 3200, D::Gasket, "ELRING|VICTOR REINZ|CORTECO", true},
    {"MOTOR", "CONTA", "ÜST TAKIM CONTA", "GASKET SET CYLINDER HEAD", "TAKIM", 1500, 5200, D::Gasket, "ELRING|VICTOR REINZ|CORTECO", true},
    {"MOTOR", "CONTA", "KARTER CONTASI", "OIL SUMP GASKET", "ADET", 120, 600, D::Gasket, "ELRING|VICTOR REINZ|CORTECO", true},
    {"MOTOR", "KEÇE", "KRANK KEÇESİ ÖN", "CRANKSHAFT SEAL FRONT", "ADET", 120, 450, D::Gasket, "ELRING|CORTECO|VICTOR REINZ", true},
    {"MOTOR", "PİSTON", "PİSTON SEGMAN TAKIMI STD", "PISTON RING SET STD", "TAKIM", 1800, 6000, D::Bearing, "MAHLE|GOETZE|NPR", true},
    {"MOTOR", "TAKOZ", "MOTOR TAKOZU ÖN", "ENGINE MOUNT FRONT", "ADET", 600, 2400, D::Box, "LEMFÖRDER|FEBI|CORTECO|MEYLE", true},
    // Cooling
    {"SOĞUTMA", "RADYATÖR", "RADYATÖR", "RADIATOR", "ADET", 2500, 9000, D::Radiator, "NISSENS|BEHR|VALEO|NRF", true},
    {"SOĞUTMA", "RADYATÖR", "KLİMA RADYATÖRÜ", "AIR CONDITIONING CONDENSER", "ADET", 2800, 9500, D::Radiator, "NISSENS|BEHR|VALEO|NRF", true},
    {"SOĞUTMA", "RADYATÖR", "KALORİFER RADYATÖRÜ", "HEATER CORE", "ADET", 1200, 3800, D::Radiator, "NISSENS|BEHR|NRF", true},
    {"SOĞUTMA", "TERMOSTAT", "TERMOSTAT", "THERMOSTAT", "ADET", 350, 1500, D::Box, "WAHLER|BEHR|GATES|VERNET", true},
    {"SOĞUTMA", "HORTUM", "RADYATÖR HORTUMU ÜST", "RADIATOR HOSE UPPER", "ADET", 250, 900, D::Hose, "GATES|CONTITECH|FEBI", true},
    {"SOĞUTMA", "HORTUM", "RADYATÖR HORTUMU ALT", "RADIATOR HOSE LOWER", "ADET", 250, 900, D::Hose, "GATES|CONTITECH|FEBI", true},
    {"SOĞUTMA", "FAN", "FAN MOTORU", "RADIATOR FAN", "ADET", 1800, 6500, D::Box, "BOSCH|VALEO|NISSENS", true},
    {"SOĞUTMA", "SIVI", "ANTİFRİZ KIRMIZI", "ANTIFREEZE RED", "LİTRE", 90, 260, D::Bottle, "CASTROL|SHELL|TOTAL|PETROL OFİSİ|OPET", false},
    // Electrics
    {"ELEKTRİK", "AMPUL", "AMPUL H7 12V 55W", "BULB H7 12V 55W", "ADET", 60, 450, D::Bulb, "OSRAM|PHILIPS|BOSCH|NARVA", false},
    {"ELEKTRİK", "AMPUL", "AMPUL H4 12V 60/55W", "BULB H4 12V 60/55W", "ADET", 60, 420, D::Bulb, "OSRAM|PHILIPS|BOSCH|NARVA", false},
    {"ELEKTRİK", "AMPUL", "AMPUL H1 12V 55W", "BULB H1 12V 55W", "ADET", 50, 380, D::Bulb, "OSRAM|PHILIPS|NARVA", false},
    {"ELEKTRİK", "AMPUL", "AMPUL P21W 12V", "BULB P21W 12V", "ADET", 15, 80, D::Bulb, "OSRAM|PHILIPS|NARVA", false},
    {"ELEKTRİK", "ATEŞLEME", "BUJİ", "SPARK PLUG", "ADET", 90, 650, D::SparkPlug, "NGK|BOSCH|DENSO|CHAMPION", true},
    {"ELEKTRİK", "ATEŞLEME", "KIZDIRMA BUJİSİ", "GLOW PLUG", "ADET", 250, 900, D::SparkPlug, "BOSCH|NGK|BERU", true},
    {"ELEKTRİK", "ATEŞLEME", "ATEŞLEME BOBİNİ", "IGNITION COIL", "ADET", 900, 3500, D::Box, "BOSCH|BERU|MAGNETI MARELLI|DELPHI", true},
    {"ELEKTRİK", "MARŞ-ŞARJ", "MARŞ MOTORU", "STARTER MOTOR", "ADET", 3500, 12000, D::Box, "BOSCH|VALEO|MAGNETI MARELLI", true},
    {"ELEKTRİK", "MARŞ-ŞARJ", "ŞARJ DİNAMOSU", "ALTERNATOR", "ADET", 4500, 15000, D::Box, "BOSCH|VALEO|MAGNETI MARELLI", true},
    {"ELEKTRİK", "AKÜ", "AKÜ 60 AH", "BATTERY 12V 60AH", "ADET", 2600, 4800, D::Battery, "VARTA|BOSCH|MUTLU|İNCİ", false},
    {"ELEKTRİK", "AKÜ", "AKÜ 72 AH", "BATTERY 12V 72AH", "ADET", 3100, 5600, D::Battery, "VARTA|BOSCH|MUTLU|İNCİ", false},
    {"ELEKTRİK", "SENSÖR", "ABS SENSÖRÜ ÖN", "ABS SENSOR FRONT", "ADET", 600, 2200, D::Box, "BOSCH|ATE|FEBI|MEYLE", true},
    {"ELEKTRİK", "SENSÖR", "LAMBDA SENSÖRÜ", "OXYGEN SENSOR", "ADET", 1500, 5500, D::SparkPlug, "BOSCH|NGK|DENSO", true},
    {"ELEKTRİK", "KABLO", "AKÜ KABLOSU 25MM2", "BATTERY CABLE 25MM2", "METRE", 90, 260, D::Hose, "HELLA|BOSCH", false},
    // Lighting and body
    {"AYDINLATMA", "FAR", "FAR SAĞ", "HEADLAMP RIGHT", "ADET", 2500, 12000, D::Lamp, "HELLA|VALEO|TYC|DEPO|MAGNETI MARELLI", true},
    {"AYDINLATMA", "FAR", "FAR SOL", "HEADLAMP LEFT", "ADET", 2500, 12000, D::Lamp, "HELLA|VALEO|TYC|DEPO|MAGNETI MARELLI", true},
    {"AYDINLATMA", "STOP", "STOP LAMBASI SOL", "TAIL LAMP LEFT", "ADET", 900, 4200, D::Lamp, "HELLA|VALEO|TYC|DEPO", true},
    {"AYDINLATMA", "SİS", "SİS FARI SAĞ", "FOG LAMP RIGHT", "ADET", 600, 2200, D::Lamp, "HELLA|VALEO|TYC", true},
    {"KAPORTA", "SİLECEK", "SİLECEK SÜPÜRGESİ 600MM", "WIPER BLADE 600MM", "ADET", 180, 650, D::Wiper, "BOSCH|VALEO|HELLA|SWF", false},
    {"KAPORTA", "SİLECEK", "SİLECEK SÜPÜRGESİ 450MM", "WIPER BLADE 450MM", "ADET", 160, 560, D::Wiper, "BOSCH|VALEO|HELLA|SWF", false},
    {"KAPORTA", "AYNA", "DİKİZ AYNASI SOL ELEKTRİKLİ", "DOOR MIRROR LEFT ELECTRIC", "ADET", 1500, 5500, D::Box, "TYC|VAN WEZEL|BLIC", true},
    {"KAPORTA", "KRİKO", "CAM KRİKOSU ÖN SOL", "WINDOW REGULATOR FRONT LEFT", "ADET", 900, 3200, D::Box, "VALEO|FEBI|BLIC", true},
    // Exhaust
    {"EGZOZ", "SUSTURUCU", "EGZOZ SUSTURUCU ARKA", "REAR SILENCER", "ADET", 1200, 4500, D::Box, "BOSAL|WALKER", true},
    {"EGZOZ", "KATALİZÖR", "KATALİTİK KONVERTÖR", "CATALYTIC CONVERTER", "ADET", 6000, 22000, D::Box, "BOSAL|WALKER", true},
    {"EGZOZ", "CONTA", "EGZOZ CONTASI", "EXHAUST GASKET", "ADET", 60, 250, D::Gasket, "ELRING|BOSAL|VICTOR REINZ", true},
    // Drive and steering
    {"AKTARMA", "AKS", "AKS KÖRÜĞÜ SETİ", "CV BOOT KIT", "TAKIM", 250, 900, D::Box, "GKN|SKF|FEBI|MEYLE", true},
    {"AKTARMA", "AKS", "AKS MAFSALI DIŞ", "CV JOINT OUTER", "ADET", 1200, 4200, D::Bearing, "GKN|SKF|SNR", true},
    {"AKTARMA", "RULMAN", "TEKER RULMANI ÖN", "WHEEL BEARING FRONT", "ADET", 700, 3200, D::Bearing, "SKF|FAG|SNR|TIMKEN", true},
    {"AKTARMA", "RULMAN", "TEKER RULMANI ARKA", "WHEEL BEARING REAR", "ADET", 800, 3600, D::Bearing, "SKF|FAG|SNR|TIMKEN", true},
    {"DİREKSİYON", "ROT", "ROT BAŞI SOL", "TIE ROD END LEFT", "ADET", 300, 1100, D::Box, "TRW|LEMFÖRDER|MEYLE|FEBI", true},
    {"DİREKSİYON", "ROT", "ROT MİLİ", "AXIAL TIE ROD", "ADET", 400, 1500, D::Box, "TRW|LEMFÖRDER|MEYLE|FEBI", true},
    {"DİREKSİYON", "POMPA", "DİREKSİYON POMPASI", "POWER STEERING PUMP", "ADET", 3000, 9000, D::Box, "TRW|ZF|BOSCH", true},
    // Oils
    {"MADENİ YAĞ", "MOTOR YAĞI", "MOTOR YAĞI 10W-40", "ENGINE OIL 10W-40", "LİTRE", 180, 420, D::Bottle, "CASTROL|SHELL|MOBIL|MOTUL|TOTAL|PETROL OFİSİ|LIQUI MOLY", false},
    {"MADENİ YAĞ", "MOTOR YAĞI", "MOTOR YAĞI 5W-30", "ENGINE OIL 5W-30", "LİTRE", 250, 600, D::Bottle, "CASTROL|SHELL|MOBIL|MOTUL|TOTAL|PETROL OFİSİ|LIQUI MOLY", false},
    {"MADENİ YAĞ", "MOTOR YAĞI", "MOTOR YAĞI 5W-40", "ENGINE OIL 5W-40", "LİTRE", 230, 560, D::Bottle, "CASTROL|SHELL|MOBIL|MOTUL|LIQUI MOLY", false},
    {"MADENİ YAĞ", "ŞANZIMAN YAĞI", "ŞANZIMAN YAĞI 75W-90", "GEAR OIL 75W-90", "LİTRE", 300, 850, D::Bottle, "CASTROL|SHELL|MOTUL|TOTAL|LIQUI MOLY", false},
    {"MADENİ YAĞ", "ŞANZIMAN YAĞI", "OTOMATİK ŞANZIMAN YAĞI ATF", "AUTOMATIC TRANSMISSION FLUID", "LİTRE", 350, 900, D::Bottle, "CASTROL|SHELL|MOBIL|MOTUL", false},
    {"MADENİ YAĞ", "HİDROLİK", "HİDROLİK DİREKSİYON YAĞI", "POWER STEERING FLUID", "LİTRE", 220, 600, D::Bottle, "CASTROL|SHELL|TOTAL|PETROL OFİSİ", false},
    // Hoses sold by the metre
    {"HORTUM", "YAKIT", "YAKIT HORTUMU 8MM", "FUEL HOSE 8MM", "METRE", 80, 260, D::Hose, "GATES|CONTITECH|FEBI", false},
    {"HORTUM", "VAKUM", "VAKUM HORTUMU 4MM", "VACUUM HOSE 4MM", "METRE", 40, 140, D::Hose, "GATES|CONTITECH|FEBI", false},
    {"HORTUM", "SU", "SU HORTUMU 16MM", "COOLANT HOSE 16MM", "METRE", 90, 300, D::Hose, "GATES|CONTITECH", false},
};

// Each row holds the brand name, a pattern of literal characters mixed with '#' and '@' marks, a
// short digit string and a colour. qRgb packs red, green and blue into a QRgb with full opacity.
// Names must match the spelling in the part kinds' lists byte for byte, Turkish and German letters
// such as İ and Ö included, because brand() compares with strcmp.
const Brand brandList[] = {
    {"BOSCH", "0 986 ### ###", "40", qRgb(226, 0, 21)},
    {"TRW", "GDB####", "50", qRgb(0, 70, 150)},
    {"FERODO", "FDB####", "50", qRgb(200, 16, 46)},
    {"TEXTAR", "#######", "40", qRgb(0, 122, 61)},
    {"BREMBO", "P ## ###", "80", qRgb(210, 20, 30)},
    {"ATE", "13.0460-####.2", "40", qRgb(0, 84, 159)},
    {"MANN", "W ###/##", "40", qRgb(0, 132, 61)},
    {"MAHLE", "OC ###", "40", qRgb(0, 90, 160)},
    {"FILTRON", "OP ###/#", "59", qRgb(240, 120, 0)},
    {"KNECHT", "KC ###", "40", qRgb(0, 100, 170)},
    {"HENGST", "H##W##", "40", qRgb(0, 150, 70)},
    {"SACHS", "### ###", "40", qRgb(0, 75, 145)},
    {"MONROE", "G####", "54", qRgb(245, 180, 0)},
    {"KYB", "######", "49", qRgb(0, 80, 160)},
    {"BILSTEIN", "22-######", "40", qRgb(250, 200, 0)},
    {"MAGNETI MARELLI", "35#######", "80", qRgb(200, 0, 40)},
    {"LESJÖFORS", "4######", "73", qRgb(0, 60, 130)},
    {"EIBACH", "E####-##", "40", qRgb(200, 0, 30)},
    {"LEMFÖRDER", "## ### ##", "40", qRgb(240, 190, 0)},
    {"MEYLE", "###-### ####", "40", qRgb(0, 90, 70)},
    {"FEBI", "#####", "40", qRgb(0, 80, 160)},
    {"VALEO", "######", "30", qRgb(0, 160, 150)},
    {"LUK", "### #### ##", "40", qRgb(0, 110, 60)},
    {"GATES", "K0#####", "54", qRgb(200, 0, 0)},
    {"CONTITECH", "CT####K#", "40", qRgb(250, 170, 0)},
    {"DAYCO", "KTB###", "80", qRgb(0, 100, 180)},
    {"INA", "530 #### ##", "40", qRgb(0, 110, 60)},
    {"SKF", "VKMA #####", "73", qRgb(0, 82, 155)},
    {"SALERI", "PA####", "80", qRgb(0, 120, 190)},
    {"HEPU", "P###", "40", qRgb(220, 30, 30)},
    {"ELRING", "###.###", "40", qRgb(0, 70, 140)},
    {"VICTOR REINZ", "61-#####-##", "40", qRgb(0, 60, 120)},
    {"CORTECO", "########B", "40", qRgb(210, 0, 20)},
    {"GOETZE", "08-####-##", "40", qRgb(0, 90, 150)},
    {"NPR", "SWM####", "49", qRgb(0, 60, 140)},
    {"NISSENS", "6####", "57", qRgb(0, 100, 60)},
    {"BEHR", "8MK 376 ###-###", "40", qRgb(0, 60, 130)},
    {"NRF", "5####", "87", qRgb(220, 0, 30)},
    {"WAHLER", "####.##D", "40", qRgb(0, 90, 160)},
    {"VERNET", "TH####.##J", "30", qRgb(230, 80, 0)},
    {"CASTROL", "15###@", "50", qRgb(0, 140, 70)},
    {"SHELL", "550######", "50", qRgb(250, 200, 0)},
    {"MOBIL", "15####", "00", qRgb(210, 0, 30)},
    {"MOTUL", "10####", "30", qRgb(220, 0, 25)},
    {"TOTAL", "21####", "30", qRgb(230, 60, 0)},
    {"PETROL OFİSİ", "PO-#####", "869", qRgb(220, 0, 20)},
    {"OPET", "OP####", "869", qRgb(0, 70, 150)},
    {"LIQUI MOLY", "#####", "40", qRgb(0, 70, 140)},
    {"OSRAM", "64###", "40", qRgb(255, 100, 0)},
    {"PHILIPS", "12###PR", "87", qRgb(0, 90, 170)},
    {"NARVA", "48###", "40", qRgb(0, 120, 60)},
    {"NGK", "BKR#E-##", "49", qRgb(200, 0, 30)},
    {"DENSO", "IK##", "49", qRgb(220, 0, 20)},
    {"CHAMPION", "OE###", "00", qRgb(200, 0, 0)},
    {"BERU", "0 100 ### ###", "40", qRgb(0, 90, 160)},
    {"DELPHI", "GN#####-##B1", "50", qRgb(0, 100, 170)},
    {"VARTA", "5## ### ###", "40", qRgb(0, 85, 160)},
    {"MUTLU", "L2 ## ###", "869", qRgb(0, 110, 190)},
    {"İNCİ", "######", "869", qRgb(220, 20, 40)},
    {"HELLA", "1EG ### ###-###", "40", qRgb(0, 70, 140)},
    {"TYC", "20-####-##-#", "47", qRgb(0, 90, 160)},
    {"DEPO", "###-####R-LD-EM", "47", qRgb(0, 120, 70)},
    {"SWF", "116###", "40", qRgb(0, 80, 150)},
    {"VAN WEZEL", "####8##", "54", qRgb(0, 110, 60)},
    {"BLIC", "5402-04-####", "59", qRgb(0, 90, 170)},
    {"BOSAL", "###-###", "54", qRgb(220, 0, 30)},
    {"WALKER", "#####", "00", qRgb(0, 70, 150)},
    {"GKN", "######", "40", qRgb(0, 90, 160)},
    {"SNR", "R###.##", "30", qRgb(0, 90, 170)},
    {"FAG", "713 6## ###", "40", qRgb(0, 110, 60)},
    {"TIMKEN", "SET###", "00", qRgb(240, 120, 0)},
    {"ZF", "7###.###.###", "40", qRgb(0, 80, 160)},
};

// Each row holds make, model, engine, model years and a pattern of the same kind as the brand
// patterns. Years are "from-to", or "from-" with no end year. A model sold with several engines,
// such as DOBLO or EGEA, takes one row per engine.
const Vehicle vehicleList[] = {
    {"FIAT", "DOBLO", "1.3 MJT", "2010-2015", "46######"},
    {"FIAT", "DOBLO", "1.6 MJT", "2015-", "5180####"},
    {"FIAT", "EGEA", "1.3 MJT", "2016-", "5200####"},
    {"FIAT", "EGEA", "1.4 FIRE", "2016-", "5200####"},
    {"FIAT", "LINEA", "1.3 MJT", "2007-2016", "5181####"},
    {"FIAT", "PALIO", "1.2", "2002-2010", "46######"},
    {"FIAT", "FIORINO", "1.3 MJT", "2008-", "7736####"},
    {"TOFAŞ", "ŞAHİN", "1.6", "1990-2002", "7730####"},
    {"TOFAŞ", "DOĞAN", "1.6", "1990-2002", "7730####"},
    {"TOFAŞ", "KARTAL", "1.6", "1990-2002", "7730####"},
    {"RENAULT", "CLIO IV", "1.5 DCI", "2012-2019", "4#####5##R"},
    {"RENAULT", "CLIO V", "1.0 TCE", "2019-", "4#####7##R"},
    {"RENAULT", "MEGANE III", "1.5 DCI", "2008-2016", "77 01 ### ###"},
    {"RENAULT", "FLUENCE", "1.5 DCI", "2010-2016", "82 00 ### ###"},
    {"RENAULT", "SYMBOL", "1.5 DCI", "2013-", "82 00 ### ###"},
    {"RENAULT", "KANGOO", "1.5 DCI", "2008-", "77 01 ### ###"},
    {"RENAULT", "12 TOROS", "1.4", "1990-2000", "77 00 ### ###"},
    {"DACIA", "DUSTER", "1.5 DCI", "2010-", "4#####3##R"},
    {"DACIA", "SANDERO", "1.5 DCI", "2012-", "82 00 ### ###"},
    {"FORD", "TRANSIT", "2.2 TDCI", "2006-2014", "6C1Q-####-@@"},
    {"FORD", "TRANSIT CUSTOM", "2.2 TDCI", "2012-", "BK21-####-@@"},
    {"FORD", "FOCUS II", "1.6 TDCI", "2004-2011", "3M51-####-@@"},
    {"FORD", "FOCUS III", "1.6 TI", "2011-2018", "BV61-####-@@"},
    {"FORD", "FIESTA", "1.4 TDCI", "2008-2017", "8V51-####-@@"},
    {"FORD", "CONNECT", "1.8 TDCI", "2002-2013", "2T14-####-@@"},
    {"FORD", "COURIER", "1.5 TDCI", "2014-", "ET76-####-@@"},
    {"VW", "PASSAT B6", "2.0 TDI", "2005-2010", "3C0 ### ### @"},
    {"VW", "PASSAT B8", "1.6 TDI", "2015-", "3Q0 ### ### @"},
    {"VW", "GOLF VII", "1.6 TDI", "2012-2020", "5Q0 ### ### @"},
    {"VW", "POLO", "1.4 TDI", "2009-2017", "6R0 ### ###"},
    {"VW", "CADDY", "1.6 TDI", "2010-2015", "2K0 ### ### @"},
    {"VW", "TRANSPORTER T5", "1.9 TDI", "2003-2009", "7H0 ### ###"},
    {"OPEL", "ASTRA H", "1.3 CDTI", "2004-2010", "## ## ###"},
    {"OPEL", "ASTRA J", "1.6", "2009-2015", "13 ### ###"},
    {"OPEL", "CORSA D", "1.3 CDTI", "2006-2014", "## ## ###"},
    {"OPEL", "VECTRA C", "1.6", "2002-2008", "## ## ###"},
    {"HYUNDAI", "ACCENT ERA", "1.5 CRDI", "2006-2011", "5####-1E###"},
    {"HYUNDAI", "I20", "1.4 CRDI", "2008-2014", "5####-1J###"},
    {"TOYOTA", "COROLLA", "1.4 D-4D", "2007-2013", "04465-#####"},
    {"TOYOTA", "HILUX", "2.5 D-4D", "2005-2015", "04465-0K###"},
    {"PEUGEOT", "301", "1.6 HDI", "2012-", "16 ### ### 80"},
    {"PEUGEOT", "PARTNER", "1.6 HDI", "2008-", "42## ##"},
    {"CITROEN", "BERLINGO", "1.6 HDI", "2008-", "42## ##"},
    {"HONDA", "CIVIC", "1.6 I-VTEC", "2006-2011", "45022-S##-###"},
    {"MERCEDES", "SPRINTER", "2.2 CDI", "2006-2018", "A ### ### ## ##"},
    {"ISUZU", "D-MAX", "2.5", "2012-", "8-#####-###-#"},
};

// Each row holds il in capitals, area code and '|'-separated districts. İSTANBUL has two rows, one
// per area code. Each il here appears in exactly one salesman's city list, so salesmanOf always
// finds a real salesman for it. The fixed dealers refer to rows 0, 1 and 3 by index, so the first
// four rows must keep their order.
const City cityList[] = {
    {"İSTANBUL", "0212", "BAĞCILAR|ESENLER|BAYRAMPAŞA|İKİTELLİ|BEYLİKDÜZÜ|ZEYTİNBURNU"},
    {"İSTANBUL", "0216", "ÜMRANİYE|KARTAL|PENDİK|TUZLA|ATAŞEHİR"},
    {"ANKARA", "0312", "YENİMAHALLE|ETİMESGUT|ALTINDAĞ|SİNCAN"},
    {"İZMİR", "0232", "BORNOVA|KARABAĞLAR|BAYRAKLI|ÇİĞLİ"},
    {"BURSA", "0224", "OSMANGAZİ|NİLÜFER|YILDIRIM"},
    {"KOCAELİ", "0262", "İZMİT|GEBZE|KÖRFEZ"},
    {"KONYA", "0332", "SELÇUKLU|KARATAY|MERAM"},
    {"ADANA", "0322", "SEYHAN|YÜREĞİR|ÇUKUROVA"},
    {"ANTALYA", "0242", "KEPEZ|MURATPAŞA|DÖŞEMEALTI"},
    {"GAZİANTEP", "0342", "ŞEHİTKAMİL|ŞAHİNBEY"},
    {"KAYSERİ", "0352", "MELİKGAZİ|KOCASİNAN"},
    {"SAMSUN", "0362", "İLKADIM|ATAKUM|CANİK"},
    {"ESKİŞEHİR", "0222", "TEPEBAŞI|ODUNPAZARI"},
    {"TRABZON", "0462", "ORTAHİSAR|AKÇAABAT"},
    {"DİYARBAKIR", "0412", "BAĞLAR|KAYAPINAR"},
    {"DENİZLİ", "0258", "MERKEZEFENDİ|PAMUKKALE"},
    {"SAKARYA", "0264", "ADAPAZARI|SERDİVAN"},
    {"MANİSA", "0236", "YUNUSEMRE|ŞEHZADELER"},
    {"MERSİN", "0324", "AKDENİZ|TOROSLAR|MEZİTLİ"},
    {"ERZURUM", "0442", "YAKUTİYE|PALANDÖKEN"},
};

// Eight banks, each paired with a four-digit string, handed out in this order.
const Bank bankList[] = {
    {"Garanti BBVA", "5400"}, {"Yapı Kredi Bankası", "4506"}, {"Türkiye İş Bankası", "4543"},
    {"Akbank", "5571"},       {"Ziraat Bankası", "4446"},    {"Halkbank", "5209"},
    {"VakıfBank", "4119"},    {"QNB", "5200"},
};

// Given names, male and female mixed; the accounts code joins one with a surname to form a
// dealer's contact name.
const char *const firstNameList[] = {
    "Mehmet", "Ahmet", "Mustafa", "Ali", "Hüseyin", "Hasan", "İbrahim", "İsmail", "Osman",
    "Yusuf", "Murat", "Ömer", "Ramazan", "Halil", "Süleyman", "Emre", "Burak", "Serkan",
    "Cengiz", "Erkan", "Okan", "Gökhan", "Volkan", "Tolga", "Fatma", "Ayşe", "Emine",
    "Hatice", "Zeynep", "Elif", "Meryem", "Şerife", "Gülsüm", "Derya", "Özlem", "Sevgi",
};

// Surnames, paired with a given name for contact names.
const char *const surnameList[] = {
    "Yılmaz", "Kaya", "Demir", "Şahin", "Çelik", "Yıldız", "Yıldırım", "Öztürk", "Aydın",
    "Özdemir", "Arslan", "Doğan", "Kılıç", "Aslan", "Çetin", "Kara", "Koç", "Kurt", "Özkan",
    "Şimşek", "Polat", "Öz", "Korkmaz", "Çakır", "Erdoğan", "Akın", "Aksoy", "Güler", "Bulut",
    "Tekin", "Ekinci", "Uçar", "Başaran", "Altun", "Taş", "Cengiz", "Karaca", "Güneş",
};

// First words of random firm names. Its 44 entries combine with the ten kinds into 440 distinct
// names. The accounts code redraws until a name is new, so that count bounds how many random
// dealers it can make.
const char *const firmWordList[] = {
    "Anadolu", "Ege", "Marmara", "Karadeniz", "Başkent", "Toros", "Uludağ", "Erciyes",
    "Fırat", "Yeşilırmak", "Akdeniz", "Doğu", "Kuzey", "Yıldız", "Şimşek", "Kartal",
    "Aslan", "Yiğit", "Ünal", "Gürsoy", "Aksoy", "Tekin", "Bulut", "Güler", "Koç", "Demir",
    "Çelik", "Kılıç", "Polat", "Şahin", "Doğan", "Akın", "Erdem", "Ekinci", "Karaca",
    "Başaran", "Altun", "Öztürk", "Yılmazlar", "Kocaman", "Efe", "Tuna", "Umut", "Zafer",
};

// Firm-name endings, appended after a space to a firm word. The ten entries multiply the name
// count by ten.
const char *const firmKindList[] = {
    "Oto Yedek Parça Ltd. Şti.", "Otomotiv San. ve Tic. A.Ş.", "Oto Elektrik",
    "Kardeşler Oto Yedek Parça", "Rulman ve Hırdavat Ltd. Şti.", "Motorlu Araçlar Tic. Ltd. Şti.",
    "Oto Yedek Parça ve Servis", "Otomotiv Ltd. Şti.", "Fren ve Debriyaj", "Oto Madeni Yağ",
};

// Streets for the first address line; the accounts code appends " No: " and a house number from 1
// to 180.
const char *const streetList[] = {
    "Atatürk Cad.", "İnönü Cad.", "Cumhuriyet Cad.", "Sanayi Cad.", "Gazi Bulvarı",
    "Fevzi Çakmak Cad.", "Kazım Karabekir Cad.", "Hürriyet Cad.", "Mimar Sinan Sok.",
    "Yavuz Selim Sok.", "Oto Sanayi Sitesi 1. Cad.", "Oto Sanayi Sitesi 4. Sok.",
    "Küçük Sanayi Sitesi 12. Blok", "Yedek Parçacılar Çarşısı",
};

// clang-format on
} // namespace

namespace demowords {
// Each accessor wraps its whole array in a span. The arrays have static storage, so the views stay
// valid for the whole run.
std::span<const PartKind> parts()
{
    return partList;
}
std::span<const Brand> brands()
{
    return brandList;
}
std::span<const Vehicle> vehicles()
{
    return vehicleList;
}
std::span<const City> cities()
{
    return cityList;
}
std::span<const Bank> banks()
{
    return bankList;
}
std::span<const char *const> firstNames()
{
    return firstNameList;
}
std::span<const char *const> surnames()
{
    return surnameList;
}
std::span<const char *const> firmWords()
{
    return firmWordList;
}
std::span<const char *const> firmKinds()
{
    return firmKindList;
}
std::span<const char *const> streets()
{
    return streetList;
}

// Searches linearly with std::strcmp over the 72 rows, so the match is exact and case-sensitive on
// the UTF-8 bytes.
const Brand &brand(const char *name)
{
    for (const Brand &b : brandList)
        if (std::strcmp(b.name, name) == 0)
            return b;
    // A name with no row falls back to the first row, BOSCH, instead of failing, so a misspelt
    // name goes unnoticed.
    return brandList[0];
}
} // namespace demowords
