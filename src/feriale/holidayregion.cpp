// SPDX-License-Identifier: LGPL-2.1-or-later
#include "holidayregion.h"

#include "calendar.h"
#include "calendardata_p.h"
#include "ruleengine_p.h"

#include <QStringList>

#include <algorithm>

using namespace Feriale;

namespace {

int regionIndex(const QString &code)
{
    const Data::Calendar &calendar = Data::calendar();
    return calendar.regionIndex.value(code.toUpper(), -1);
}

QDate dateOf(std::int64_t minutes)
{
    const std::int64_t day = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
    return QDate::fromJulianDay(day + UnixEpochJulianDay);
}

Holiday::DayType dayTypeOf(const Engine::Occurrence &occurrence)
{
    switch (occurrence.kind) {
    case Data::Kind::Public:
        return occurrence.start % 1440 == 0 ? Holiday::NonWorkday : Holiday::PartialNonWorkday;
    case Data::Kind::Bank:
        return Holiday::Bank;
    case Data::Kind::School:
        return Holiday::School;
    case Data::Kind::Optional:
        return Holiday::Optional;
    case Data::Kind::Observance:
        break;
    }
    return Holiday::Observance;
}

/*
    ISO 3166-2 subdivisions that are territories with a country code and a calendar of their own
    in the data: without this they would fall back to the country's calendar ("US-PR" to "US").
    The French overseas departments also have numeric codes beside the data's letter codes.
*/
constexpr struct {
    const char16_t *subdivision;
    const char16_t *region;
} Territories[] = {
    {u"CN-HK", u"HK"}, {u"CN-TW", u"TW"},
    {u"FI-01", u"AX"},
    {u"FR-971", u"FR-GP"}, {u"FR-972", u"FR-MQ"}, {u"FR-973", u"FR-GF"}, {u"FR-974", u"FR-RE"}, {u"FR-976", u"FR-YT"},
    {u"FR-NC", u"NC"}, {u"FR-PF", u"PF"}, {u"FR-PM", u"PM"}, {u"FR-WF", u"WF"},
    {u"NL-AW", u"AW"}, {u"NL-BQ1", u"BQ"}, {u"NL-BQ2", u"BQ"}, {u"NL-BQ3", u"BQ"}, {u"NL-CW", u"CW"}, {u"NL-SX", u"SX"},
    {u"NO-21", u"SJ"}, {u"NO-22", u"SJ"},
    {u"US-AS", u"AS"}, {u"US-GU", u"GU"}, {u"US-PR", u"PR"}, {u"US-VI", u"VI"},
};

bool isCodePart(QStringView part, int minLength, int maxLength, bool lettersOnly)
{
    if (part.size() < minLength || part.size() > maxLength) {
        return false;
    }
    return std::all_of(part.begin(), part.end(), [lettersOnly](QChar c) {
        const char16_t u = c.unicode();
        const bool letter = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        return letter || (!lettersOnly && u >= '0' && u <= '9');
    });
}

}

/*!
    The holiday calendar of @p regionCode, an ISO 3166-1 country or ISO 3166-2 subdivision code
    in the canonical form defaultRegionCode() returns (letter case does not matter). A code the
    data does not know gives an invalid region.
*/
HolidayRegion::HolidayRegion(const QString &regionCode)
    : m_code(regionCode)
    , m_index(regionCode.isEmpty() ? -1 : regionIndex(regionCode))
{
}

/*!
    The canonical code of the region @p text names: "de" gives "DE", "DE-by" gives "DE-BY". A
    subdivision without data of its own falls back to its country; anything else gives an empty
    string. A subdivision code of a territory with a calendar of its own gives that calendar:
    "US-PR" gives "PR". @p language is not used: codes do not depend on it.
*/
QString HolidayRegion::defaultRegionCode(const QString &text, const QString &language)
{
    Q_UNUSED(language);
    const QList<QStringView> parts = QStringView(text).split(u'-');
    if (parts.size() > 3 || !isCodePart(parts[0], 2, 2, true)) {
        return {};
    }
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (!isCodePart(parts[i], 1, 12, false)) {
            return {};
        }
    }
    const Data::Calendar &calendar = Data::calendar();
    QString upper = text.toUpper();
    if (parts.size() >= 2) {
        const qsizetype length = parts[1].end() - text.constData();
        for (const auto &territory : Territories) {
            const QString region = QString::fromUtf16(territory.region);
            if (QStringView(upper).left(length) == QStringView(territory.subdivision) && calendar.regionIndex.contains(region)) {
                upper = region + upper.mid(length);
                break;
            }
        }
    }
    const QList<QStringView> codeParts = QStringView(upper).split(u'-');
    for (qsizetype count = codeParts.size(); count > 0; --count) {
        const QString code = upper.left(codeParts[count - 1].end() - upper.constData());
        const int index = calendar.regionIndex.value(code, -1);
        if (index >= 0) {
            return calendar.regions[std::size_t(index)].code;
        }
    }
    return {};
}

bool HolidayRegion::isValid() const
{
    return m_index >= 0;
}

QString HolidayRegion::regionCode() const
{
    return m_code;
}

/*!
    The holidays observed on at least one day of [@p from, @p to], including a holiday of several
    days that began before @p from. Rules of non-Gregorian calendars give dates only within their
    tables (1900-2200 at most); no rule gives dates outside the years 1-9999. A reversed or invalid
    window gives no holidays.
*/
QList<Holiday> HolidayRegion::rawHolidays(const QDate &from, const QDate &to) const
{
    QList<Holiday> result;
    if (m_index < 0 || !from.isValid() || !to.isValid() || to < from) {
        return result;
    }
    const Data::Calendar &calendar = Data::calendar();
    const Data::Region &region = calendar.regions[std::size_t(m_index)];
    // A holiday lasts days, not years: one year before the window catches those still running.
    const int firstYear = std::max(Engine::FirstYear, from.year() - 1);
    const int lastYear = std::min(Engine::LastYear, to.year());
    for (int year = firstYear; year <= lastYear; ++year) {
        for (const Engine::Occurrence &occurrence : Engine::holidaysInYear(calendar, region, year)) {
            const QDate start = dateOf(occurrence.start);
            const QDate end = std::max(start, dateOf(occurrence.end - 1));
            if (start <= to && end >= from) {
                result.append(Holiday(start, end, dayTypeOf(occurrence), occurrence.name));
            }
        }
    }
    return result;
}
