#pragma once

// The vocabulary of the demo catalogue and accounts: parts, brands, vehicles, places and
// people. Plain tables; the generators pick from them.

#include <QRgb>

#include <span>

enum class Drawing {
    Disc,
    Pads,
    Filter,
    PanelFilter,
    Spring,
    Shock,
    Belt,
    Bulb,
    SparkPlug,
    Bottle,
    Radiator,
    Bearing,
    Battery,
    Wiper,
    Lamp,
    Hose,
    Gasket,
    Box
};

struct PartKind
{
    const char *anagrup;
    const char *altgrup;
    const char *adi;      // as the catalogue writes it
    const char *digeradi; // the trade name in English
    const char *birim;
    int minPrice, maxPrice; // list price range in lira
    Drawing drawing;
    const char *brands; // '|'-separated
    bool perVehicle;    // made for particular vehicles (else universal)
};

struct Brand
{
    const char *name;
    const char *codePattern; // manufacturer code: '#' a digit, '@' a capital, else literal
    const char *country;     // barcode country prefix
    QRgb colour;
};

struct Vehicle
{
    const char *make;
    const char *model;
    const char *engine;
    const char *years;
    const char *oemPattern; // the maker's part numbers, same pattern language
};

struct City
{
    const char *il;
    const char *areaCode;
    const char *districts; // '|'-separated
};

struct Bank
{
    const char *name;
    const char *cardPrefix; // first four digits of its cards
};

namespace demowords {
std::span<const PartKind> parts();
std::span<const Brand> brands();
const Brand &brand(const char *name); // a brand of parts(); the first brand if unknown
std::span<const Vehicle> vehicles();
std::span<const City> cities();
std::span<const Bank> banks();
std::span<const char *const> firstNames();
std::span<const char *const> surnames();
std::span<const char *const> firmWords(); // first words of dealer names
std::span<const char *const> firmKinds(); // what follows: "Oto Yedek Parça Ltd. Şti."
std::span<const char *const> streets();
} // namespace demowords
