// SPDX-License-Identifier: LGPL-2.1-or-later
#include <Vantor/display.h>
#include "display_p.h"

#include <glossa/message.h>

#include <QDateTime>

#include <cmath>

using namespace Vantor;

static constexpr const char Domain[] = "vantor";

namespace {
enum class Unit { Minutes, Hours, Days };
}

static QString openFor(Unit unit, int count, const QString &comment)
{
    if (comment.isEmpty()) {
        switch (unit) {
        case Unit::Minutes:
            // TRANSLATORS: %1 is the number of minutes. The singular source text has no number; where a
            // form of your language also covers counts other than one (21, 31, ...), write %1 in it.
            return Glossa::translatePlural(Domain, "Open for one more minute", "Open for %1 more minutes").arg(count).toString();
        case Unit::Hours:
            // TRANSLATORS: %1 is the number of hours; see "Open for one more minute" on singular forms.
            return Glossa::translatePlural(Domain, "Open for one more hour", "Open for %1 more hours").arg(count).toString();
        case Unit::Days:
            // TRANSLATORS: %1 is the number of days; see "Open for one more minute" on singular forms.
            return Glossa::translatePlural(Domain, "Open for one more day", "Open for %1 more days").arg(count).toString();
        }
    }
    switch (unit) {
    case Unit::Minutes:
        // TRANSLATORS: %1 is the number of minutes, %2 the comment of the opening hours.
        return Glossa::translatePlural(Domain, "Open for one more minute (%2)", "Open for %1 more minutes (%2)").arg(count).arg(comment).toString();
    case Unit::Hours:
        // TRANSLATORS: %1 is the number of hours, %2 the comment of the opening hours.
        return Glossa::translatePlural(Domain, "Open for one more hour (%2)", "Open for %1 more hours (%2)").arg(count).arg(comment).toString();
    case Unit::Days:
        // TRANSLATORS: %1 is the number of days, %2 the comment of the opening hours.
        return Glossa::translatePlural(Domain, "Open for one more day (%2)", "Open for %1 more days (%2)").arg(count).arg(comment).toString();
    }
    return {};
}

static QString opensIn(Unit unit, int count, const QString &comment)
{
    if (comment.isEmpty()) {
        switch (unit) {
        case Unit::Minutes:
            // TRANSLATORS: %1 is the number of minutes; see "Open for one more minute" on singular forms.
            return Glossa::translatePlural(Domain, "Currently closed, opens in one minute", "Currently closed, opens in %1 minutes").arg(count).toString();
        case Unit::Hours:
            // TRANSLATORS: %1 is the number of hours; see "Open for one more minute" on singular forms.
            return Glossa::translatePlural(Domain, "Currently closed, opens in one hour", "Currently closed, opens in %1 hours").arg(count).toString();
        case Unit::Days:
            // TRANSLATORS: %1 is the number of days; see "Open for one more minute" on singular forms.
            return Glossa::translatePlural(Domain, "Currently closed, opens in one day", "Currently closed, opens in %1 days").arg(count).toString();
        }
    }
    switch (unit) {
    case Unit::Minutes:
        // TRANSLATORS: %1 is the number of minutes, %2 the comment of the opening hours.
        return Glossa::translatePlural(Domain, "Currently closed (%2), opens in one minute", "Currently closed (%2), opens in %1 minutes").arg(count).arg(comment).toString();
    case Unit::Hours:
        // TRANSLATORS: %1 is the number of hours, %2 the comment of the opening hours.
        return Glossa::translatePlural(Domain, "Currently closed (%2), opens in one hour", "Currently closed (%2), opens in %1 hours").arg(count).arg(comment).toString();
    case Unit::Days:
        // TRANSLATORS: %1 is the number of days, %2 the comment of the opening hours.
        return Glossa::translatePlural(Domain, "Currently closed (%2), opens in one day", "Currently closed (%2), opens in %1 days").arg(count).arg(comment).toString();
    }
    return {};
}

/*!
    \class Vantor::Display
    Returns a one-line sentence about the state of \a oh now, in the user's language,
    or a null string when there is nothing to say (an expression with an error, an invalid
    or open-ended unknown state).
*/
QString Display::currentState(const OpeningHours &oh)
{
    return currentStateAt(oh, QDateTime::currentDateTime());
}

QString Vantor::currentStateAt(const OpeningHours &oh, const QDateTime &now)
{
    if (oh.error() != OpeningHours::NoError) {
        return {};
    }
    const Interval current = oh.interval(now);
    const QString comment = current.comment();

    // Inside the stretch after an open end time its end is a guess, not a time to count down to.
    const bool guessedEnd = current.hasOpenEndTime() && current.state() == Interval::Open;
    if (current.hasOpenEnd() || guessedEnd) {
        switch (current.state()) {
        case Interval::Open:
            if (comment.isEmpty()) {
                // TRANSLATORS: the place is open, with no end in sight.
                return Glossa::translate(Domain, "Open").toString();
            }
            // TRANSLATORS: the place is open, with no end in sight; %1 is the comment of the opening hours.
            return Glossa::translate(Domain, "Open (%1)").arg(comment).toString();
        case Interval::Closed:
            if (comment.isEmpty()) {
                // TRANSLATORS: the place is closed, with no end in sight.
                return Glossa::translate(Domain, "Closed").toString();
            }
            // TRANSLATORS: the place is closed, with no end in sight; %1 is the comment of the opening hours.
            return Glossa::translate(Domain, "Closed (%1)").arg(comment).toString();
        case Interval::Unknown:
        case Interval::Invalid:
            return {};
        }
        return {};
    }

    const Interval next = oh.nextInterval(current);
    const bool changes = (current.state() == Interval::Closed && next.state() == Interval::Open)
        || (current.state() == Interval::Open && next.state() == Interval::Closed);
    if (changes) {
        const qint64 s = now.secsTo(current.end());
        // Below 90 minutes count in minutes, below a day in hours, below a week in days. Minutes
        // round up, so the last seconds still read as one minute rather than none.
        if (s < 604800) {
            Unit unit = Unit::Days;
            int count = 0;
            if (s < 5400) {
                unit = Unit::Minutes;
                count = static_cast<int>(std::ceil(static_cast<double>(s) / 60.0));
            } else if (s < 86400) {
                unit = Unit::Hours;
                count = static_cast<int>(std::round(static_cast<double>(s) / 3600.0));
            } else {
                count = static_cast<int>(std::round(static_cast<double>(s) / 86400.0));
            }
            return current.state() == Interval::Open ? openFor(unit, count, comment) : opensIn(unit, count, comment);
        }
    }

    switch (current.state()) {
    case Interval::Open:
        if (comment.isEmpty()) {
            return Glossa::translate(Domain, "Currently open").toString();
        }
        // TRANSLATORS: %1 is the comment of the opening hours.
        return Glossa::translate(Domain, "Currently open (%1)").arg(comment).toString();
    case Interval::Closed:
        if (comment.isEmpty()) {
            return Glossa::translate(Domain, "Currently closed").toString();
        }
        // TRANSLATORS: %1 is the comment of the opening hours.
        return Glossa::translate(Domain, "Currently closed (%1)").arg(comment).toString();
    case Interval::Unknown:
        return comment;
    case Interval::Invalid:
        return {};
    }
    return {};
}
