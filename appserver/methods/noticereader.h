#pragma once

// The published notices as the remote methods hand them out: announcement and opening-ad
// screens in display order, the banner pictures and the ticker text.

#include "records.h"

#include <QByteArray>
#include <QSqlDatabase>

#include <memory>

// The two kinds of screen in duyurular.tur.
enum class ScreenKind { Announcement = 0, OpeningAd = 1 };

// Every screen of kind, in display order, the picture written as hexadecimal text.
RecordList<TAcilisEkran> noticeScreens(QSqlDatabase db, ScreenKind kind);
int noticeScreenCount(QSqlDatabase db, ScreenKind kind);
// Screen number index (from 0) of kind; null when there is no such screen.
std::unique_ptr<TAcilisEkran> noticeScreen(QSqlDatabase db, ScreenKind kind, int index);

// The banner stored at position ('ust' top, 'alt' bottom); empty when there is none.
QByteArray bannerPicture(QSqlDatabase db, const QString &konum);

QString tickerText(QSqlDatabase db);
