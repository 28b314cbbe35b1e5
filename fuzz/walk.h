// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_FUZZ_WALK_H
#define VANTOR_FUZZ_WALK_H

#include "property.h"

#include <Vantor/openinghours.h>

#include <QDateTime>
#include <QTimeZone>

#include <cstdlib>
#include <cstring>
#include <ctime>

/// Where and from when an input is evaluated: chosen by a hash of the input, so that the committed
/// corpus files stay plain expressions.
struct WalkSetting {
    const char *zone;
    QDateTime from;
};

inline uint32_t inputHash(const uint8_t *data, size_t size)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ data[i]) * 16777619u;
    }
    return hash;
}

/**
 * The zones: one of daylight-saving changes at 02:00, one that skipped a whole day (30 December
 * 2011), one with a half-hour offset, one whose summer time moves the clock by half an hour.
 * Starts fall anywhere from 2010 to 2030, often close to a change of the zone's offset.
 */
inline WalkSetting walkSetting(const uint8_t *data, size_t size)
{
    static const char *const zones[] = {"Europe/Berlin", "Pacific/Apia", "Asia/Kolkata", "Australia/Lord_Howe"};
    const uint32_t hash = inputHash(data, size);
    const char *zone = zones[hash % 4];
    const QTimeZone timeZone(zone);
    QDateTime from = QDateTime(QDate(2010, 1, 1), QTime(0, 0), timeZone).addDays((hash >> 2) % (20 * 366));
    from = from.addSecs(60 * ((hash >> 16) % (24 * 60)));
    if ((hash >> 28) % 2 == 0) {
        // Just before the next transition of the zone, if it has one within a year.
        const QTimeZone::OffsetData next = timeZone.nextTransition(from);
        if (next.atUtc.isValid() && next.atUtc < from.addDays(366)) {
            from = next.atUtc.addSecs(-3600 * static_cast<int>((hash >> 24) % 16)).toTimeZone(timeZone);
        }
    }
    return {zone, QDateTime(from.date(), QTime(from.time().hour(), from.time().minute()))};
}

/// Makes @p zone the process's local zone, as evaluation reads local wall-clock time.
inline void useZone(const char *zone)
{
    static const char *current = nullptr;
    if (current != zone) {
        setenv("TZ", zone, 1);
        tzset();
        current = zone;
    }
}

/// VANTOR_FUZZ_STRICT set (scripts/fuzz and the corpus replays set it): also the state, end and comment of
/// the interval at a time inside a walked one, and the intervals close to a change of offset.
inline bool strictWalk()
{
    static const bool strict = [] {
        const char *value = std::getenv("VANTOR_FUZZ_STRICT");
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return strict;
}

/// Whether @p zone changes its offset within a day of the stretch from @p begin to @p end.
inline bool nearTransition(const QTimeZone &zone, const QDateTime &begin, const QDateTime &end)
{
    const QDateTime first = (begin.isValid() ? begin : end).addDays(-1);
    const QDateTime last = (end.isValid() ? end : begin).addDays(1);
    const QTimeZone::OffsetData next = zone.nextTransition(first);
    return next.atUtc.isValid() && next.atUtc <= last;
}

/**
 * Walks the intervals of @p oh from @p from for about @p days days and checks them: each begins
 * before it ends, each follows the previous one, and interval() at a time inside an interval
 * returns that interval. Intervals close to a change of @p zone's offset are checked only when
 * strict, as the long campaign is where faults there are looked for.
 */
inline void checkWalk(const Vantor::OpeningHours &oh, const QTimeZone &zone, const QDateTime &from, int days)
{
    using namespace Vantor;
    const QDateTime until = from.addDays(days);
    auto iv = oh.interval(from);
    for (int step = 0; iv.isValid() && step < 200; ++step) {
        const bool bounded = iv.begin().isValid() && iv.end().isValid();
        if (!strictWalk() && nearTransition(zone, step > 0 ? iv.begin() : iv.begin().isValid() ? qMin(iv.begin(), from) : from, iv.end())) {
            if (iv.hasOpenEnd() || iv.end() >= until) {
                break;
            }
            iv = oh.nextInterval(iv);
            continue;
        }
        if (bounded) {
            FUZZ_CHECK(iv.begin() < iv.end() || (iv.hasOpenEndTime() && iv.begin() == iv.end()), "interval runs backwards: %s - %s",
                       qPrintable(iv.begin().toString(Qt::ISODateWithMs)), qPrintable(iv.end().toString(Qt::ISODateWithMs)));
        }
        if (step == 0) {
            FUZZ_CHECK(iv.contains(from), "interval(%s) does not contain the time asked: %s - %s", qPrintable(from.toString(Qt::ISODate)),
                       qPrintable(iv.begin().toString(Qt::ISODate)), qPrintable(iv.end().toString(Qt::ISODate)));
        }
        // A time inside, away from the begin: the interval that contains it is this one.
        if (step > 0 && bounded && iv.begin() < iv.end() && !iv.hasOpenEndTime()) {
            const qint64 length = iv.begin().secsTo(iv.end());
            const QDateTime inside = iv.begin().addSecs(length / 2 / 60 * 60);
            const Interval again = oh.interval(inside);
            // Without VANTOR_FUZZ_STRICT only containment, so that the short smoke run does not stop at
            // the faults that fuzz/findings/ still lists.
            if (oh.error() == OpeningHours::NoError) {
                FUZZ_CHECK(again.contains(inside)
                               && (!strictWalk() || (again.state() == iv.state() && again.comment() == iv.comment() && again.end() == iv.end())),
                           "interval(%s) is %s - %s state %d, not the walked %s - %s state %d", qPrintable(inside.toString(Qt::ISODate)),
                           qPrintable(again.begin().toString(Qt::ISODate)), qPrintable(again.end().toString(Qt::ISODate)), int(again.state()),
                           qPrintable(iv.begin().toString(Qt::ISODate)), qPrintable(iv.end().toString(Qt::ISODate)), int(iv.state()));
            }
        }
        if (iv.hasOpenEnd() || iv.end() >= until) {
            break;
        }
        const auto next = oh.nextInterval(iv);
        if (next.isValid()) {
            FUZZ_CHECK(next.begin().isValid() && next.begin() >= iv.end(), "next interval starts before the previous one ended: %s < %s",
                       qPrintable(next.begin().toString(Qt::ISODate)), qPrintable(iv.end().toString(Qt::ISODate)));
        }
        iv = next;
    }
}

#endif
